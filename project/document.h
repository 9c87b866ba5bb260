#pragma once

// The document of one open project: its paths, its CProjectManager, and the steps that keep the
// project's two files, "project.lmxprj" and its working copy (the same path and ".backup").
//
// Every save writes the working copy; the project file is replaced from it when the project is
// closed, saved explicitly or saved under a new name. Both files are only ever replaced whole
// (a temporary file, flushed and renamed), and a working copy replaces nothing before it has been
// read in full, so a kill at any instant leaves the project as it was or as it was saved. A
// working copy left behind by a run that ended without closing is restored at the next opening.
//
// The shell (messages, dialogs, the engine, the list of open projects) is reached through
// DocumentShell, so every step runs headless.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "project/project_manager.h"

namespace orvella {

class DocumentShell {
 public:
  // The main frame's mode (kModeEdit, kModePlay, kModeOutput).
  virtual int32_t mode() const = 0;
  // Auto-save on in the environment settings.
  virtual bool autoSaveEnabled() const = 0;
  // Stops and replaces the play engine, so nothing renders this project's pages any more.
  virtual void CreatePlayEngine() = 0;
  // The status bar's saved message.
  virtual void ShowSavedMessage(const QString& text) = 0;
  virtual void setWaitCursor(bool on) = 0;
  // The application's list of open projects and its last project and workspace.
  virtual void addOpenProject(const QString& path) = 0;
  virtual void removeOpenProject(const QString& path) = 0;
  virtual void setLastProject(const QString& path, const QString& workspace) = 0;
  // The project dialog in its Save As form: the new project folder; nullopt on Cancel.
  virtual std::optional<QString> askSaveAsFolder(const QString& location,
                                                 const QString& proposedName) = 0;
  // The export dialog (TGA filter, ".tga" as the default suffix before its overwrite check);
  // nullopt on Cancel.
  virtual std::optional<QString> askExportPath(const QString& title) = 0;
  // Renders a page at full size into width x height pixels (cleared to zero by the caller).
  virtual bool renderForExport(CPageManager& page, uint32_t* pixels, int width, int height) = 0;
  // The main frame and view the project is bound to; null when none.
  virtual ProjectFrame* projectFrame() = 0;
  virtual PageView* pageView() = 0;

 protected:
  ~DocumentShell() = default;
};

// A shell without windows: edit mode, no engine, every dialog cancelled, nothing shown. Tools
// and tests start from it.
class HeadlessDocumentShell : public DocumentShell {
 public:
  int32_t mode() const override { return frameMode; }
  bool autoSaveEnabled() const override { return autoSave; }
  void CreatePlayEngine() override {}
  void ShowSavedMessage(const QString& /*text*/) override {}
  void setWaitCursor(bool /*on*/) override {}
  void addOpenProject(const QString& /*path*/) override {}
  void removeOpenProject(const QString& /*path*/) override {}
  void setLastProject(const QString& /*path*/, const QString& /*workspace*/) override {}
  std::optional<QString> askSaveAsFolder(const QString& /*location*/,
                                         const QString& /*proposedName*/) override {
    return std::nullopt;
  }
  std::optional<QString> askExportPath(const QString& /*title*/) override { return std::nullopt; }
  bool renderForExport(CPageManager& /*page*/, uint32_t* /*pixels*/, int /*width*/,
                       int /*height*/) override {
    return false;
  }
  ProjectFrame* projectFrame() override { return nullptr; }
  PageView* pageView() override { return nullptr; }

  int32_t frameMode = kModeEdit;
  bool autoSave = false;
};

}  // namespace orvella

class CLumatixDoc : public orvella::ProjectDocument {
 public:
  explicit CLumatixDoc(orvella::DocumentShell* shell);
  CLumatixDoc(const CLumatixDoc&) = delete;
  CLumatixDoc& operator=(const CLumatixDoc&) = delete;
  virtual ~CLumatixDoc();

  // Opens the project file at `path`, restoring a working copy left behind first. False, with
  // the files as they were (an unreadable working copy set aside), when it cannot be loaded.
  bool OnOpenDocument(const QString& path);
  // Closes the project, committing its working copy (or, after No, dropping it). False when the
  // document stays open: play mode, or a failed save the operator did not discard.
  bool OnCloseDocument();
  // Writes a modified project into the working copy and replaces the project file with it.
  // False when nothing was saved (unchanged projects write nothing) or the save failed.
  bool Save();
  // The timer's save: the working copy only.
  bool AutoSave();
  // Saves the project into a new folder and goes on there. False (after message 7105) when the
  // folder cannot be made or a copy fails; the document then keeps its old paths.
  bool SaveAs();
  // Exports the current page as a 32-bit TGA image.
  bool ExportPageToImage();

  // Paths and the working copy.
  void SetPaths(const QString& projectFile);
  // Saves the project into the working copy (created when missing).
  bool StartWorkingCopy();

  CProjectManager* project() const { return m_pProject.get(); }
  CPageManager* GetCurrentPage() const;
  CPageManager* GetPageAtCurrentIndex() const;
  QString GetTitle() const { return m_strTitle; }
  QString GetProjectPath() const { return m_strProjectFile; }
  QString GetWorkingCopyPath() const { return m_strWorkingCopy; }
  QString GetProjectFolder() const { return m_strProjectFolder; }
  QString GetWorkspace() const { return m_strWorkspace; }
  QString dataFolder() const override { return m_strDataFolder; }
  QString objectFolder() const override { return m_strObjectFolder; }
  // The modified project into its working copy from another thread, while the user-interface
  // thread is stuck and the process is about to end. False when it could not be written.
  bool SaveWorkingCopyWhileBusy();
  // Opening restored a working copy left by an earlier run.
  bool IsRecovered() const { return m_bRecovered != 0; }
  // Opening stopped because the operator chose to open nothing: no failure to report.
  bool OpenDeclined() const { return declined_; }

 private:
  // The working copy replaces the project file.
  bool commit();
  bool saveAndCommit();
  void showSaved(bool saved);
  void removeStaleTemporaries() const;
  // The working copy cannot be read: true when the operator opens the project file's state.
  bool askOpenWithoutCopy() const;

  orvella::DocumentShell* shell_;  // borrowed
  std::unique_ptr<CProjectManager> m_pProject;
  QString m_strWorkspace;
  QString m_strProjectFile;
  QString m_strWorkingCopy;
  QString m_strProjectFolder;  // with a trailing '/'
  QString m_strDataFolder;
  QString m_strObjectFolder;
  QString m_strTitle;
  int32_t m_bRecovered = 0;
  bool declined_ = false;
  // The project file holds the project as last saved (no newer working copy).
  bool committed_ = true;
};
