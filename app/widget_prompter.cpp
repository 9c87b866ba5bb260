#include "app/widget_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>

namespace orvella {
namespace {

class DialogProgress : public Progress {
 public:
  DialogProgress() : dialog_(QApplication::activeWindow()) {
    dialog_.setCancelButton(nullptr);
    dialog_.setMinimumDuration(0);
    dialog_.setWindowModality(Qt::NonModal);
    dialog_.show();
  }
  void setTitle(const QString& title) override { dialog_.setWindowTitle(title); }
  void setText(const QString& text) override { dialog_.setLabelText(text); }
  void setRange(int low, int high) override { dialog_.setRange(low, high); }
  void setPos(int pos) override { dialog_.setValue(pos); }

 private:
  QProgressDialog dialog_;
};

}  // namespace

int WidgetPrompter::message(const QString& text, MessageKind kind, Buttons buttons, int) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle("Orvella-HD");
  box.setText(text);
  switch (kind) {
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Question: box.setIcon(QMessageBox::Question); break;
  }
  if (buttons == Buttons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? kReplyYes : kReplyNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return kReplyOk;
}

std::unique_ptr<Progress> WidgetPrompter::openProgress() { return std::make_unique<DialogProgress>(); }

}  // namespace orvella
