#include "ui/import_progress.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QTimer>

#include "ui/progress_dialog.h"

namespace orvella {
namespace {

// Runs the event loop until everything already due (the dialog's own show timer included) ran.
void runDueEvents() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window is up only between the import's title and its hide: an import refused before it
// starts, or stopped to say why, leaves no window over its message, whatever event loop runs.
TEST(ImportProgress, ShowsFromItsTitleUntilHiddenAndNeverOnItsOwn) {
  struct Case {
    const char* name;
    bool titled;
    bool hidden;
    bool visible;
  };
  const Case cases[] = {
      {"made, then a message box's loop runs", false, false, false},
      {"hidden before it was ever shown", false, true, false},
      {"titled", true, false, true},
      {"titled, then hidden for a message", true, true, false},
  };
  for (const Case& c : cases) {
    ImportProgressDialog progress;
    if (c.titled) {
      progress.setTitle("Importing...");
      progress.setRange(0, 10);
      progress.setPos(1);
    }
    if (c.hidden) progress.hide();
    runDueEvents();
    EXPECT_EQ(progress.dialog()->isVisible(), c.visible) << c.name;
    // QProgressDialog's own show timer fires seconds later, over whatever is up then.
    if (!c.visible) {
      for (const QTimer* timer : progress.dialog()->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << c.name << ": a show is pending";
    }
    EXPECT_FALSE(progress.cancelled()) << c.name;
  }
}

// Both progress windows are wide enough for the title bar to show their caption whole beside the
// window manager's buttons, in the bold face title bars use: the presentation's Korean caption
// is far longer than its line of text needs.
TEST(ImportProgress, EachProgressWindowLeavesRoomForItsCaption) {
  const QString captions[] = {QString::fromUtf8("PowerPoint 슬라이드를 불러오는 중..."), "Importing..."};
  for (const QString& caption : captions) {
    const auto needed = [&](const QWidget& window) {
      QFont title = window.font();
      title.setBold(true);
      return QFontMetrics(title).horizontalAdvance(caption) + 3 * 20;
    };
    ImportProgressDialog progress;
    progress.setText("1");
    progress.setTitle(caption);
    runDueEvents();
    EXPECT_GE(progress.dialog()->width(), needed(*progress.dialog())) << caption.toStdString();

    CDlgProgress dialog;
    dialog.Create();
    dialog.SetText("1");
    dialog.SetTitle(caption);
    runDueEvents();
    EXPECT_GE(dialog.width(), needed(dialog)) << caption.toStdString();
  }
}

}  // namespace
}  // namespace orvella
