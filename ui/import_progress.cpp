#include "ui/import_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/caption_room.h"

namespace orvella {

ImportProgressDialog::ImportProgressDialog(QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(parent)) {
  dialog_->setCancelButtonText(loadString(kStrCancel));
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  // QProgressDialog shows itself once its show timer fires, in whatever event loop comes next,
  // a refusal's message box included: the window shows only when the import gives it a title.
  dialog_->reset();
}

ImportProgressDialog::~ImportProgressDialog() = default;

void ImportProgressDialog::setTitle(const QString& title) {
  dialog_->setWindowTitle(title);
  dialog_->setMinimumWidth(captionRoomWidth(*dialog_, title));
  dialog_->show();
}

void ImportProgressDialog::setText(const QString& text) { dialog_->setLabelText(text); }

void ImportProgressDialog::setRange(int low, int high) { dialog_->setRange(low, high); }

void ImportProgressDialog::setPos(int pos) { dialog_->setValue(pos); }

void ImportProgressDialog::hide() {
  // Stops a pending show too, so the window does not come back over the message.
  dialog_->reset();
  dialog_->hide();
}

bool ImportProgressDialog::cancelled() {
  QCoreApplication::processEvents();
  return dialog_->wasCanceled();
}

}  // namespace orvella
