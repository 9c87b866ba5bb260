/*
 * Ties one document to the view that shows it and gives the document its way to the rest of the
 * program. The constructor creates both and connects them, and the destructor separates them in
 * the reverse order. Most other methods pass a request on to the frame or the application, while
 * the two ask methods run modal dialogs and return nothing when cancelled. Page export is drawn
 * here, into the caller's pixel buffer.
 */
#include "app/child_frame.h"

#include <QApplication>
#include <QFileDialog>
#include <QPainter>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/editor_view.h"
#include "app/frame_status_bar.h"
#include "app/shell_frame.h"
#include "platform/main_frame_mode.h"
#include "records/environment.h"
#include "platform/strings.h"
#include "ui/file_dialog_locale.h"
#include "ui/file_filters.h"
#include "ui/new_project_dialog.h"

CChildFrame::CChildFrame(ShellFrame& frame)
    : frame_(frame), view_(new CLumatixView(frame, this)), doc_(std::make_unique<CLumatixDoc>(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  view_->setDocument(doc_.get());
}

CChildFrame::~CChildFrame() {
  // The view forgets the document's pages before they go.
  view_->setDocument(nullptr);
  // Released here, while the view still exists; the view is a child widget and goes later, with
  // the base class.
  doc_.reset();
}

int32_t CChildFrame::mode() const { return orvella::mainFrameMode(); }

bool CChildFrame::autoSaveEnabled() const { return frame_.environmentBlock().autoBackup != 0; }

void CChildFrame::CreatePlayEngine() { frame_.playMode().CreatePlayEngine(); }

void CChildFrame::ShowSavedMessage(const QString& text) { frame_.status().ShowSavedMessage(text); }

// Qt stacks override cursors, so each call with true needs one with false.
void CChildFrame::setWaitCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void CChildFrame::addOpenProject(const QString& path) {
  if (CLumatixApp* app = theApp()) app->AddOpenProject(path);
}

void CChildFrame::removeOpenProject(const QString& path) {
  if (CLumatixApp* app = theApp()) app->RemoveOpenProject(path);
}

void CChildFrame::setLastProject(const QString& path, const QString& workspace) {
  if (CLumatixApp* app = theApp()) {
    app->SetLastProject(path);
    app->SetLastWorkspace(workspace);
  }
}

std::optional<QString> CChildFrame::askSaveAsFolder(const QString& location,
                                                    const QString& proposedName) {
  // The project dialog titled Save Project As names the new folder, checked as a new project's.
  CDlgPrj dialog(frame_.dialogParent());
  // An accepted dialog without a folder counts as cancelled.
  if (dialog.DoModal(location, proposedName, 0) != QDialog::Accepted ||
      dialog.projectFolder().isEmpty()) {
    return std::nullopt;
  }
  return dialog.projectFolder();
}

std::optional<QString> CChildFrame::askExportPath(const QString& title) {
  QFileDialog dialog(frame_.dialogParent(), title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(orvella::tgaExportFilter());
  orvella::useInterfaceLocale(dialog);
  dialog.setDefaultSuffix("tga");
  // The document asks before it replaces a file: the name it writes may differ from the one typed.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

bool CChildFrame::renderForExport(CPageManager& page, uint32_t* pixels, int width, int height) {
  // The image wraps the caller's memory without copying, so drawing lands directly in pixels,
  // which must hold width times height values. A row of 1920 pixels takes 7680 bytes.
  QImage imageA(reinterpret_cast<uchar*>(pixels), width, height, width * 4,
                QImage::Format_ARGB32_Premultiplied);
  // The second surface starts fully transparent and is dropped on return; only the first reaches
  // the caller. It is declared before its image and painter so that it outlives both.
  std::vector<uint32_t> second(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  QImage imageB(reinterpret_cast<uchar*>(second.data()), width, height, width * 4,
                QImage::Format_ARGB32_Premultiplied);
  QPainter a(&imageA);
  QPainter b(&imageB);
  a.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  b.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  page.RenderForExport(&a, pixels, &b, second.data(), width, height);
  return true;
}

orvella::ProjectFrame* CChildFrame::projectFrame() { return frame_.projectFrame(); }

orvella::PageView* CChildFrame::pageView() { return view_; }
