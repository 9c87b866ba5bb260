#include "app/application.h"

#include <cstdio>

#include <QApplication>
#include <QFile>

#include "platform/ansi_codec.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/profile_struct.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "platform/user_language.h"
#include "project/frame_sizes.h"
#include "project/project_files.h"
#include "project/settings_files.h"
#include "records/environment.h"
#include "resources/string_ids.h"

using namespace orvella;

namespace {

CLumatixApp* g_app = nullptr;

}  // namespace

// A project that cannot be opened is named with the message, and the program goes on without it.
void CLumatixApp::ReportOpenFailure(const QString& path) {
  showMessage(kMsgProjectOpenFailed, path + "\n" + loadString(kMsgProjectOpenFailed),
              MessageKind::Warning, Buttons::Ok);
}

CLumatixApp* theApp() { return g_app; }

CLumatixApp::CLumatixApp() { g_app = this; }

CLumatixApp::~CLumatixApp() {
  if (g_app == this) g_app = nullptr;
}

void CLumatixApp::SetUpLanguage() {
  // The environment block is read here for the language alone; the main frame loads it again
  // (and writes the defaults when the file is missing).
  stEnvironment env;
  uint16_t stored = GetUserLanguage();
  if (readProfileStruct(GetSettingsFolder() + kEnvIni, kEnvSection, kEnvKey, &env, sizeof env))
    stored = env.language;
  m_nStoredLanguage = stored;
  m_nLanguage = uiLanguageFromStored(stored);
  setAnsiCodePage(ansiCodePageForLanguage(m_nLanguage));
  installUiLanguage(m_nLanguage);
}

bool CLumatixApp::InitInstance(StartupHooks& hooks, const QStringList& arguments) {
  // 1. One instance: a second one ends at once, silently. A lock that cannot be made at all does
  // not keep the program from starting.
  QString lockError;
  if (!instance_.acquire(&lockError)) {
    if (lockError.isEmpty()) return false;
    std::fprintf(stderr, "orvella: %s; starting without the one-instance guard\n", qPrintable(lockError));
  }
  // 2. Display scaling needs no call here. 3. Folders.
  InitFileServices();
  // 4. Language (OLE has no counterpart and cannot fail).
  SetUpLanguage();
  // 5. Output board.
  int boardType = 0;
  if (!hooks.openBoard(&boardType)) boardType = 0;
  m_nBoardType = boardType;
  // 6, 7. The registry key and window class have no counterpart. 8, 9. Documents, main frame.
  if (!hooks.addDocumentTemplate()) return false;
  if (!hooks.createMainFrame()) return false;
  // 10. A project on the command line. One that cannot be opened is reported and start-up goes on;
  // one the operator chose not to open is not a failure.
  bool declined = false;
  for (const QString& arg : arguments) {
    if (arg.isEmpty() || arg.startsWith(u'-')) continue;
    if (!hooks.openDocument(arg, &declined) && !declined) ReportOpenFailure(arg);
  }
  // 11. The last project, or a new default one.
  m_bHasStartupProject = GetStartupProject(&m_strLastWorkspace, &m_strLastProject);
  if (!m_bHasStartupProject) {
    showMessage(kMsgProjectCreateFailed);
  } else if (!IsProjectOpen(m_strLastProject) && !hooks.openDocument(m_strLastProject, &declined) && !declined) {
    ReportOpenFailure(m_strLastProject);
  }
  // 12. The active project decides the output format.
  int format = 0;
  if (hooks.activeProjectFormat(&format)) m_nOutputFormat = format;
  // 13-15.
  hooks.showMainWindow();
  hooks.createPlayEngine();
  m_bStartupDone = 1;
  // 16, 17.
  if (hooks.activeDocumentRecovered()) showMessage(kMsgRecovered);
  hooks.focusMainWindow();
  return true;
}

int CLumatixApp::ExitInstance() {
  WriteLastProject(m_strLastWorkspace, m_strLastProject);
  instance_.release();
  return 0;
}

void CLumatixApp::SetBoard(const BoardFormats* board, int boardType) {
  m_pBoard = board;
  m_nBoardType = board ? boardType : 0;
}

QSize CLumatixApp::GetOutputSize() const {
  if (m_pBoard && m_nBoardType >= 1 && m_nBoardType <= 6) return m_pBoard->frameSize(m_nOutputFormat);
  return orvella::kFrameHD;
}

void CLumatixApp::GetPixelAspect(float* first, float* second) const {
  if (m_pBoard) {
    m_pBoard->scaleFactors(m_nOutputFormat, first, second);
    return;
  }
  PixelAspectForHeight(GetOutputSize().height(), first, second);
}

QSize CLumatixApp::GetThumbnailSize() const {
  using orvella::kThumbHD, orvella::kThumbSD;
  if (m_nBoardType == 5) return m_nOutputFormat == 0 ? kThumbSD : kThumbHD;
  const int h = GetOutputSize().height();
  return (h == 720 || h == 1080) ? kThumbHD : kThumbSD;
}

bool CLumatixApp::IsProjectOpen(const QString& path) const {
  return m_aOpenProjects.contains(path, Qt::CaseSensitive);
}

void CLumatixApp::AddOpenProject(const QString& path) { m_aOpenProjects.append(path); }

void CLumatixApp::RemoveOpenProject(const QString& path) { m_aOpenProjects.removeAll(path); }

QString CLumatixApp::ProposedProjectName() const {
  return GetFileName(GetFolderPath(m_strLastProject));
}

bool CLumatixApp::CreateNewProject(StartupHooks& hooks, const QString& location,
                                   const QString& name, QSize frameSize) {
  const QString folder = joinBareName(location, name);
  if (folder.isEmpty() || FileExists(folder) || !makeFolder(folder)) {
    showMessage(kMsgProjectCreateFailed);
    return false;
  }
  QString project = folder;
  if (!CreateProjectFiles(&project, frameSize.width(), frameSize.height())) {
    showMessage(kMsgProjectCreateFailed);
    return false;
  }
  m_strLastWorkspace = location;
  m_strLastProject = project;
  bool declined = false;  // a new project has no working copy to ask about
  return hooks.openDocument(project, &declined);
}

void CLumatixApp::LoadSkin() {
  auto* widgets = qobject_cast<QApplication*>(QCoreApplication::instance());
  QFile file(QCoreApplication::applicationDirPath() + "/lmx.uistyles");
  // A skin is a small text; anything larger is not one.
  if (!widgets || file.size() > (1 << 20) || !file.open(QIODevice::ReadOnly)) return;
  widgets->setStyleSheet(QString::fromUtf8(file.readAll()));
}

QString CLumatixApp::AboutCaption() { return QStringLiteral("About %1").arg("Orvella-HD"); }

QString CLumatixApp::AboutVersionText() {
  return QString::asprintf("%s(W) Version %.2f", "Orvella-HD", static_cast<double>(kVersion));
}

QString CommandBarsKey(uint16_t language) { return QStringLiteral("CmdBarsKWRP%1").arg(language); }
QString PaneLayoutKey(uint16_t language) { return QStringLiteral("LayoutKWRP%1").arg(language); }
