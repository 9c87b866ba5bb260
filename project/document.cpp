#include "project/document.h"

#include <chrono>
#include <mutex>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/prompter.h"
#include "platform/shell_files.h"
#include "platform/strings.h"
#include "project/project_file.h"
#include "project/project_files.h"
#include "project/working_copy.h"
#include "render/tga_file.h"
#include "resources/string_ids.h"

using orvella::Buttons;
using orvella::MessageKind;

namespace {

// The last path component without its extension (from its last '.', unless that is the first
// character), then ".tga".
QString withTgaExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot > slash + 1) return path.left(dot) + ".tga";
  return path + ".tga";
}

class WaitCursor {
 public:
  explicit WaitCursor(orvella::DocumentShell* shell) : shell_(shell) { shell_->setWaitCursor(true); }
  ~WaitCursor() { shell_->setWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  orvella::DocumentShell* shell_;
};

}  // namespace

CLumatixDoc::CLumatixDoc(orvella::DocumentShell* shell) : shell_(shell) {}

CLumatixDoc::~CLumatixDoc() = default;

void CLumatixDoc::SetPaths(const QString& projectFile) {
  m_strProjectFile = projectFile;
  m_strWorkingCopy = orvella::workingCopyPath(projectFile);
  const qsizetype slash = projectFile.lastIndexOf(u'/');
  m_strProjectFolder = projectFile.left(slash + 1);
  m_strDataFolder = m_strProjectFolder + "Data/";
  m_strObjectFolder = m_strProjectFolder + "Object/";
  QString folder = m_strProjectFolder;
  while (folder.endsWith(u'/')) folder.chop(1);
  m_strTitle = folder.mid(folder.lastIndexOf(u'/') + 1);
  QString workspace = folder.left(folder.lastIndexOf(u'/') + 1);
  while (workspace.size() > 1 && workspace.endsWith(u'/')) workspace.chop(1);
  m_strWorkspace = workspace;
}

CPageManager* CLumatixDoc::GetCurrentPage() const {
  return m_pProject ? m_pProject->currentPage() : nullptr;
}

CPageManager* CLumatixDoc::GetPageAtCurrentIndex() const {
  return m_pProject ? m_pProject->GetPageAtCurrentIndex() : nullptr;
}

// Opening ---------------------------------------------------------------------------------------

void CLumatixDoc::removeStaleTemporaries() const {
  // Left by a run killed inside a replace; never part of the project.
  for (const QString& path : {m_strProjectFolder, m_strDataFolder}) orvella::removeReplaceTemporaries(path);
}

bool CLumatixDoc::OnOpenDocument(const QString& path) {
  SetPaths(path);
  // A link would let the project read, write or delete another project's or the user's files.
  if (const QString link = orvella::findSymbolicLink(m_strProjectFolder, 1); !link.isEmpty()) {
    orvella::showMessage(orvella::kMsgProjectHoldsLink, orvella::loadString(orvella::kMsgProjectHoldsLink).arg(link),
                         orvella::MessageKind::Warning, orvella::Buttons::Ok);
    return false;
  }
  removeStaleTemporaries();
  // A working copy left behind replaces the project file only once it has been read in full. One
  // that cannot be read holds work the operator may believe is there: they choose.
  bool setAside = false;
  switch (orvella::restoreWorkingCopy(m_strProjectFile)) {
    case orvella::Recovery::Restored:
      m_bRecovered = 1;
      break;
    case orvella::Recovery::Rejected:
      if (!askOpenWithoutCopy()) {
        declined_ = true;
        return false;
      }
      setAside = true;
      break;
    case orvella::Recovery::Failed:
      return false;
    case orvella::Recovery::None:
      break;
  }
  auto project = std::make_unique<CProjectManager>();
  project->SetDocView(this, shell_->pageView(), shell_->projectFrame());
  if (!project->LoadProject(m_strProjectFile)) return false;
  // Only now that the project file has loaded: the fresh working copy must not overwrite it.
  if (setAside && !orvella::setAsideWorkingCopy(m_strProjectFile)) {
    orvella::showMessage(orvella::kMsgCopyFailed);
    return false;
  }
  // A copy saved while the program was too busy to draw holds the pages without their thumbnails:
  // the files still show the pages as they were before.
  if (m_bRecovered) project->MarkThumbnailsStale();
  m_pProject = std::move(project);
  StartWorkingCopy();
  shell_->addOpenProject(m_strProjectFile);
  shell_->setLastProject(m_strProjectFile, m_strWorkspace);
  return true;
}

bool CLumatixDoc::askOpenWithoutCopy() const {
  const QString text = orvella::loadString(orvella::kMsgWorkingCopyUnreadable)
                           .arg(m_strWorkingCopy, m_strProjectFile,
                                orvella::rejectedCopyPath(m_strProjectFile));
  return orvella::showMessage(orvella::kMsgWorkingCopyUnreadable, text, MessageKind::Question,
                              Buttons::YesNo) == orvella::kReplyYes;
}

bool CLumatixDoc::StartWorkingCopy() {
  return m_pProject && m_pProject->SaveProject(m_strWorkingCopy);
}

// Saving ----------------------------------------------------------------------------------------

bool CLumatixDoc::commit() {
  if (!orvella::commitWorkingCopy(m_strProjectFile)) return false;
  committed_ = true;
  return true;
}

// A modified project goes into the working copy, which then replaces the project file.
bool CLumatixDoc::saveAndCommit() {
  if (m_pProject->IsModified()) {
    if (!m_pProject->SaveProject(m_strWorkingCopy)) return false;
    committed_ = false;
  }
  return committed_ || commit();
}

// The status bar says "saved" only for a save that happened; a failed one clears what an
// earlier save left there.
void CLumatixDoc::showSaved(bool saved) {
  shell_->ShowSavedMessage(saved ? m_strTitle + orvella::loadString(orvella::kMsgSaved) : QString());
}

bool CLumatixDoc::AutoSave() {
  if (!m_pProject || !m_pProject->IsModified()) return false;
  WaitCursor wait(shell_);
  const bool saved = m_pProject->SaveProject(m_strWorkingCopy);
  if (saved) committed_ = false;
  showSaved(saved);
  return saved;
}

// An explicit save also replaces the project file, so what the operator was told is saved is
// what a later "No" at closing goes back to. One that fails is reported.
bool CLumatixDoc::Save() {
  if (!m_pProject || (!m_pProject->IsModified() && committed_)) return false;
  bool saved = false;
  {
    WaitCursor wait(shell_);
    saved = saveAndCommit();
  }
  showSaved(saved);
  if (!saved)
    orvella::showMessage(orvella::kMsgCopyFailed, m_strTitle + "\n" + orvella::loadString(orvella::kMsgCopyFailed),
                         MessageKind::Warning, Buttons::Ok);
  return saved;
}

// The road of a stuck user-interface thread at a session's end: the pages as they are, under the
// project's lock when it can be had, without the thumbnails (rendering them is the user
// interface's). The working copy is replaced whole or not at all.
bool CLumatixDoc::SaveWorkingCopyWhileBusy() {
  if (!m_pProject || !m_pProject->IsModified()) return true;
  std::unique_lock lock(m_pProject->lock(), std::defer_lock);
  for (int tries = 0; tries < 100 && !lock.try_lock(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  QByteArray bytes;
  return orvella::writeProjectBytes(m_pProject->frameSize(), orvella::pagePointers(m_pProject->pages()), &bytes) &&
         orvella::writeFileAtomically(m_strWorkingCopy, bytes);
}

// Closing ---------------------------------------------------------------------------------------

bool CLumatixDoc::OnCloseDocument() {
  if (shell_->mode() != orvella::kModeEdit) {
    orvella::showMessage(orvella::kMsgExitPlayMode);
    return false;
  }
  shell_->CreatePlayEngine();
  if (m_pProject) {
    if (CPageManager* page = m_pProject->currentPage()) page->StopEditing();
    const QString question =
        m_strTitle + " " + orvella::loadString(orvella::kMsgSaveChanges) + "\n";
    if (m_pProject->IsModified()) {
      const bool save = shell_->autoSaveEnabled() ||
                        orvella::showMessage(orvella::kMsgSaveChanges, question, MessageKind::Question,
                                             Buttons::YesNo) == orvella::kReplyYes;
      if (!save) orvella::discardWorkingCopy(m_strProjectFile);
      // A failed save leaves the project file and the working copy as they are, and the next
      // opening restores that copy; the operator may try again first.
      const QString retry = orvella::loadString(orvella::kMsgCopyFailed) + "\n" + question;
      bool done = !save || saveAndCommit();
      while (!done && orvella::showMessage(orvella::kMsgCopyFailed, retry, MessageKind::Question,
                                           Buttons::YesNo) == orvella::kReplyYes)
        done = saveAndCommit();
    } else if (committed_) {
      orvella::discardWorkingCopy(m_strProjectFile);
    } else if (!commit()) {
      // The working copy stays and is restored at the next opening.
      orvella::showMessage(orvella::kMsgCopyFailed);
    }
    shell_->removeOpenProject(m_strProjectFile);
  }
  m_pProject.reset();
  return true;
}

// Save as ---------------------------------------------------------------------------------------

bool CLumatixDoc::SaveAs() {
  if (!m_pProject) return false;
  const std::optional<QString> chosen = shell_->askSaveAsFolder(m_strWorkspace, m_strTitle);
  if (!chosen) return false;
  QString folder = *chosen;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  // The new folder must be one that can be made (and is not there yet).
  if (!QDir().mkdir(folder) || !QDir().rmdir(folder)) {
    orvella::showMessage(orvella::kMsgCopyFailed);
    return false;
  }
  // Every failure from here on leaves the old project open with a working copy again.
  auto fail = [this] {
    orvella::showMessage(orvella::kMsgCopyFailed);
    StartWorkingCopy();
    return false;
  };
  if (!saveAndCommit()) return fail();
  QString oldFolder = m_strProjectFolder;
  oldFolder.chop(1);
  bool copied = false;
  {
    WaitCursor wait(shell_);
    copied = ShellCopyFiles(oldFolder, folder);
  }
  if (!copied) return fail();
  shell_->removeOpenProject(m_strProjectFile);
  SetPaths(folder + "/" + orvella::kProjectFileName);
  StartWorkingCopy();
  shell_->addOpenProject(m_strProjectFile);
  shell_->setLastProject(m_strProjectFile, m_strWorkspace);
  return true;
}

// Export ----------------------------------------------------------------------------------------

bool CLumatixDoc::ExportPageToImage() {
  CPageManager* page = GetCurrentPage();
  if (!page) return false;
  QString path;
  for (;;) {
    const std::optional<QString> chosen =
        shell_->askExportPath(orvella::loadString(orvella::kMsgExportTitle));
    if (!chosen || chosen->isEmpty()) return false;
    path = withTgaExtension(*chosen);
    // The dialog asked about the name typed; the name written is asked about here. No goes
    // back to the dialog.
    if (!QFileInfo::exists(path)) break;
    const QString question = orvella::loadString(orvella::kMsgReplaceFile).arg(QFileInfo(path).fileName());
    if (orvella::showMessage(orvella::kMsgReplaceFile, question, MessageKind::Question, Buttons::YesNo) ==
        orvella::kReplyYes)
      break;
  }
  const QSize size = m_pProject->frameSize();
  std::vector<uint32_t> pixels(static_cast<size_t>(size.width()) * size.height(), 0u);
  if (!shell_->renderForExport(*page, pixels.data(), size.width(), size.height()) ||
      !WriteTgaFile(path, pixels.data(), size.width(), size.height())) {
    orvella::showMessage(orvella::kMsgCopyFailed);
    return false;
  }
  return true;
}
