#pragma once

// One project's window inside the main frame's tabs: it owns the project's document and its
// editor view, and answers the document's questions of the shell.

#include <memory>

#include <QWidget>

#include "project/document.h"

class CLumatixView;
class ShellFrame;

class CChildFrame : public QWidget, public orvella::DocumentShell {
 public:
  explicit CChildFrame(ShellFrame& frame);
  ~CChildFrame() override;

  CLumatixDoc* document() const { return doc_.get(); }
  CLumatixView* view() const { return view_; }

  // DocumentShell.
  int32_t mode() const override;
  bool autoSaveEnabled() const override;
  void CreatePlayEngine() override;
  void ShowSavedMessage(const QString& text) override;
  void setWaitCursor(bool on) override;
  void addOpenProject(const QString& path) override;
  void removeOpenProject(const QString& path) override;
  void setLastProject(const QString& path, const QString& workspace) override;
  std::optional<QString> askSaveAsFolder(const QString& location,
                                         const QString& proposedName) override;
  std::optional<QString> askExportPath(const QString& title) override;
  bool renderForExport(CPageManager& page, uint32_t* pixels, int width, int height) override;
  orvella::ProjectFrame* projectFrame() override;
  orvella::PageView* pageView() override;

 private:
  ShellFrame& frame_;
  CLumatixView* view_;  // a child widget
  std::unique_ptr<CLumatixDoc> doc_;
};
