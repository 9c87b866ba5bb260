#include "app/widget_prompter.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace orvella {
namespace {

// Runs `step` on the message box once it is open (the prompter does not return before it closes).
void whenBoxOpen(std::function<void(QMessageBox&)> step) {
  QTimer::singleShot(10, [step] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      step(*box);
    else
      whenBoxOpen(step);
  });
}

// A box with a short text is still wide enough for the title bar to show its caption whole
// beside the window manager's buttons, in the bold face title bars use.
TEST(WidgetPrompter, AShortMessageLeavesRoomForItsCaption) {
  const struct {
    QString text;
    MessageKind kind;
    Buttons buttons;
    int reply;
  } cases[] = {
      {"OK", MessageKind::Information, Buttons::Ok, kReplyOk},
      {"?", MessageKind::Question, Buttons::YesNo, kReplyYes},
      {"", MessageKind::Error, Buttons::Ok, kReplyOk},
  };
  WidgetPrompter prompter;
  for (const auto& c : cases) {
    int width = 0, needed = 0;
    whenBoxOpen([&](QMessageBox& box) {
      QFont title = box.font();
      title.setBold(true);
      needed = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 3 * 20;
      width = box.width();
      box.done(c.buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::Ok);
    });
    EXPECT_EQ(prompter.message(c.text, c.kind, c.buttons, 0), c.reply) << c.text.toStdString();
    EXPECT_GE(width, needed) << c.text.toStdString();
  }
}

}  // namespace
}  // namespace orvella
