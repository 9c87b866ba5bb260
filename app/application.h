#pragma once

#include <cstdint>

#include <QSize>
#include <QString>
#include <QStringList>

#include "app/single_instance.h"
#include "app/startup_hooks.h"
#include "project/frame_sizes.h"
#include "render/geometry.h"

// The one application object: start-up in its fixed order, the output-size answers that rendering
// and playout ask, the list of open projects and the last project written at exit.
class CLumatixApp {
 public:
  static constexpr float kVersion = 1.62f;

  CLumatixApp();
  ~CLumatixApp();
  CLumatixApp(const CLumatixApp&) = delete;
  CLumatixApp& operator=(const CLumatixApp&) = delete;

  // Start-up. `arguments` are the command-line arguments after the program name. False ends the
  // program: a second instance, or a step the program cannot run without.
  bool InitInstance(orvella::StartupHooks& hooks, const QStringList& arguments);
  // Writes "lmxproject.ini" with the last workspace and project; returns the exit code.
  int ExitInstance();

  QSize GetOutputSize() const;
  void GetPixelAspect(float* first, float* second) const;
  QSize GetThumbnailSize() const;
  static QSize GetDefaultFrameSize() { return orvella::kFrameHD; }

  bool IsProjectOpen(const QString& path) const;
  void AddOpenProject(const QString& path);
  void RemoveOpenProject(const QString& path);
  void SetLastProject(const QString& path) { m_strLastProject = path; }
  void SetLastWorkspace(const QString& folder) { m_strLastWorkspace = folder; }

  // New Project after the dialog: makes `location`/`name`, its project files of `frameSize`, and
  // opens it. Shows 7133 and changes nothing when the folder cannot be made.
  bool CreateNewProject(orvella::StartupHooks& hooks, const QString& location, const QString& name,
                        QSize frameSize);
  // The name the New Project dialog proposes: the last project's folder name.
  QString ProposedProjectName() const;

  // The optional skin: a style sheet named "lmx.uistyles" beside the program. Without it the
  // program keeps its own look.
  static void LoadSkin();

  static QString AboutCaption();
  static QString AboutVersionText();

  // The output board's formats, while a board is open (null without one).
  void SetBoard(const orvella::BoardFormats* board, int boardType);

  int32_t m_nRecordExtension = 0;
  int32_t m_nOutputFormat = 1;
  QString m_strLastProject;
  QString m_strLastWorkspace;
  int32_t m_bStartupDone = 0;
  const orvella::BoardFormats* m_pBoard = nullptr;
  int32_t m_nBoardType = 0;
  QStringList m_aOpenProjects;

  // The language start-up chose (4, 9 or 0x12) and the value that was stored for it.
  uint16_t m_nLanguage = 0x09;
  uint16_t m_nStoredLanguage = 0x09;
  // False when no project could be had at start-up (7133 was shown).
  bool m_bHasStartupProject = false;

 private:
  void SetUpLanguage();

  orvella::SingleInstance instance_;
};

// Registry-profile section names of the saved command-bar and pane layouts of a language.
QString CommandBarsKey(uint16_t language);
QString PaneLayoutKey(uint16_t language);

// The application object, while one exists.
CLumatixApp* theApp();
