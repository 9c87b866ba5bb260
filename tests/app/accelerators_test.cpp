#include "app/accelerators.h"

#include <gtest/gtest.h>

#include <set>

namespace orvella {
namespace {

TEST(Accelerators, KeysReachTheirCommandsAndEachKeyIsRegisteredOnce) {
  const struct {
    QKeySequence key;
    int command;
  } cases[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), 57603},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 57643},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), 57643},
      {QKeySequence(Qt::CTRL | Qt::Key_R), 508},  // the first entry wins over 8001
      {QKeySequence(Qt::CTRL | Qt::Key_M), 777},
      {QKeySequence(Qt::Key_Escape), 8104},
      {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Down), 237},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), 500},
      {QKeySequence(Qt::CTRL | Qt::Key_P), 57607},  // no handler: does nothing
      {QKeySequence(Qt::Key_F5), 5004},
      {QKeySequence(Qt::Key_F1), 5000},
      {QKeySequence(Qt::CTRL | Qt::Key_1), 40046},
      {QKeySequence(Qt::Key_F8), 0},   // the play keys are taken before the table
      {QKeySequence(Qt::Key_Tab), 0},  // the view's own: fields keep their focus moves
  };
  for (const auto& c : cases) EXPECT_EQ(acceleratorCommand(c.key), c.command) << c.key.toString().toStdString();

  std::set<QString> keys;
  for (const Accelerator& a : acceleratorTable())
    EXPECT_TRUE(keys.insert(a.key.toString()).second) << a.key.toString().toStdString();
}

}  // namespace
}  // namespace orvella
