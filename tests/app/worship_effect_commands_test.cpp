// The effect gallery with Shift in play mode: the main frame hands the transition to the play
// page's selected schedule items, and their Effect column shows it.

#include <gtest/gtest.h>

#include <memory>

#include <QDir>

#include "app/application.h"
#include "app/attribute_commands.h"
#include "app/main_frame.h"
#include "app/message_bus.h"
#include "platform/main_frame_mode.h"
#include "project/document.h"
#include "project/project_files.h"
#include "project/project_manager.h"
#include "project/settings_files.h"
#include "tests/app/attribute_fakes.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/worship_auto_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_list.h"
#include "worship/worship_def.h"

namespace orvella {
namespace {

// The keys held are the test's, not the keyboard's.
class HeldKeysFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  Qt::KeyboardModifiers keyModifiers() const override { return keys; }
  // Starts with no modifier held. It is read at the moment of the call, so a test sets it before
  // it runs a command.
  Qt::KeyboardModifiers keys;
};

// The reset comes before the fields are filled, so it cannot undo them. Ownership passes to the
// caller and from there to the schedule.
std::unique_ptr<WorshipDef> hymn(const char* title) {
  auto item = std::make_unique<WorshipDef>();
  ResetWorshipItem(item.get(), 3, 3, kWorshipHymn);
  item->table = QStringLiteral("[HYMN]");
  item->title = title;
  item->content = QStringLiteral("1 line  line");
  return item;
}

TEST(WorshipEffectCommands, AShiftChoiceInPlayModeSetsTheSelectedScheduleItems) {
  test::TempHome home;
  test::RecordingPrompter answers;
  MessageBus bus;
  CLumatixApp app;
  InitFileServices();
  // The mode belongs to the process, not to the frame, so it is set before the frame is built and
  // put back at the end.
  setMainFrameMode(kModeEdit);
  auto frame = std::make_unique<HeldKeysFrame>(app, nullptr);
  ASSERT_TRUE(frame->Create());
  app.m_bStartupDone = 1;
  test::FakeFields fields;
  frame->setRibbonFields(&fields);
  QString path = home.path("p");
  QDir().mkpath(path);
  ASSERT_TRUE(CreateProjectFiles(&path, 1920, 1080) && frame->documents().OpenDocument(path));
  ASSERT_TRUE(frame->hasAutomationDialog());

  CPropAutoWS* page = frame->playMode().autoDialog()->page();
  ASSERT_TRUE(page->schedule().append(hymn("a")));
  ASSERT_TRUE(page->schedule().append(hymn("b")));
  page->scheduleList()->refill();
  // Only row 1 is selected; row 0 stays as the control that must keep its effect.
  page->scheduleList()->selectRows({1});
  frame->OnPlayMode();
  ASSERT_EQ(mainFrameMode(), kModePlay);
  // A copy, not a reference, so that it still holds the old values after the commands have run.
  const stPageEffect pageBefore = frame->GetActiveProject()->GetPage(0)->effect();

  struct Step { const char* name; Qt::KeyboardModifiers keys; int item; int inType; int outType; };
  // The steps build on one another, so each expected pair includes what the earlier ones left. The
  // item is a gallery index, not a type: index 2 gives in-type 4 and index 4 gives out-type 6. The
  // last two steps are refused and must leave 4 and 6 as they are.
  const Step steps[] = {
      {"Shift Ctrl: in-effect", Qt::ShiftModifier | Qt::ControlModifier, 2, 4, 2},          // Fade
      {"Shift Alt: out-effect", Qt::ShiftModifier | Qt::AltModifier, 4, 4, 6},              // Push down
      {"Shift Ctrl, no transition: not an in-effect", Qt::ShiftModifier | Qt::ControlModifier, 0, 4, 6},
      {"Shift Alt, Cut: not an out-effect", Qt::ShiftModifier | Qt::AltModifier, 1, 4, 6},
  };
  for (const Step& s : steps) {
    frame->keys = s.keys;
    fields.indexes[kCmdEffectGallery] = s.item;
    frame->router().execute(kCmdEffectGallery);
    const WorshipDef& chosen = page->schedule().item(1);
    EXPECT_EQ(chosen.effect.inType, s.inType) << s.name;
    EXPECT_EQ(chosen.effect.outType, s.outType) << s.name;
  }
  EXPECT_EQ(page->schedule().item(0).effect.inType, kCutInTransition) << "not selected";
  // The test does not call refill() after the commands, so this text is right only if the command
  // itself brings the list up to date.
  EXPECT_EQ(page->scheduleList()->item(1)->text(3), "4:Fade 4:Push down");
  EXPECT_EQ(page->scheduleList()->item(0)->text(3), "4:Cut 4:No transition");
  const stPageEffect pageAfter = frame->GetActiveProject()->GetPage(0)->effect();
  EXPECT_EQ(pageAfter.inType, pageBefore.inType) << "the project's pages keep theirs";
  EXPECT_EQ(pageAfter.outType, pageBefore.outType);

  frame->OnPlayMode();
  // The frame was given a pointer to fields, which is declared after it and would be destroyed
  // first, so the frame has to go here while fields still exists.
  frame.reset();
  setMainFrameMode(kModeEdit);
}

}  // namespace
}  // namespace orvella
