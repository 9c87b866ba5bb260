/*
 * Shows the prompter's messages and progress as Qt dialogs over the active window. message()
 * blocks until the box is answered and returns a reply code, while openProgress() hands the caller
 * an object that owns its dialog and passes each call on to it.
 */
#include "app/widget_prompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/caption_room.h"
#include "ui/progress_dialog.h"

namespace orvella {
namespace {

class DialogProgress : public Progress {
 public:
  // The dialog is created here so that it exists before any setter is called.
  DialogProgress() : dialog_(QApplication::activeWindow()) { dialog_.Create(); }
  void setTitle(const QString& title) override { dialog_.SetTitle(title); }
  void setText(const QString& text) override { dialog_.SetText(text); }
  void setRange(int low, int high) override { dialog_.SetRange(low, high); }
  void setPos(int pos) override { dialog_.SetPos(pos); }

 private:
  CDlgProgress dialog_;
};

// A box only as wide as a short text needs would show its caption cut: it keeps room for it.
void keepCaptionWhole(QMessageBox& box) {
  // The title must be set before this runs, as the width is measured from it. A box with another
  // kind of layout stays as it is.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const int width = captionRoomWidth(box, box.windowTitle());
  // An item of no height in a new row across the columns widens the box without showing anything.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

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
  keepCaptionWhole(box);
  if (buttons == Buttons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Any result but Yes counts as No, including closing the box with Escape.
    return box.exec() == QMessageBox::Yes ? kReplyYes : kReplyNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return kReplyOk;
}

std::unique_ptr<Progress> WidgetPrompter::openProgress() { return std::make_unique<DialogProgress>(); }

}  // namespace orvella
