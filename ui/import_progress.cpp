#include "ui/import_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {

ImportProgressDialog::ImportProgressDialog(QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(parent)) {
  dialog_->setCancelButtonText(loadString(kStrCancel));
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
}

ImportProgressDialog::~ImportProgressDialog() = default;

void ImportProgressDialog::setTitle(const QString& title) {
  dialog_->setWindowTitle(title);
  dialog_->show();
}

void ImportProgressDialog::setText(const QString& text) { dialog_->setLabelText(text); }

void ImportProgressDialog::setRange(int low, int high) { dialog_->setRange(low, high); }

void ImportProgressDialog::setPos(int pos) { dialog_->setValue(pos); }

void ImportProgressDialog::hide() { dialog_->hide(); }

bool ImportProgressDialog::cancelled() {
  QCoreApplication::processEvents();
  return dialog_->wasCanceled();
}

}  // namespace orvella
