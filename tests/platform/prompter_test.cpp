/*
 * Drives showMessage and prompter() against two kinds of Prompter: one that writes to stderr and
 * answers the default button, and one that logs calls and answers from a queue. What ties the
 * tests together is the process-wide current prompter. Constructing a RecordingPrompter makes it
 * current, and the end of its scope puts the earlier one back, so the test of the process default
 * needs no recorder to be alive.
 */
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "tests/support/recording_prompter.h"

namespace orvella {
namespace {

TEST(HeadlessPrompter, WritesTheTextAndAnswersTheDefaultButton) {
  HeadlessPrompter headless;
  ::testing::internal::CaptureStderr();
  // A Yes/No box defaults to No, so a run with nobody to answer declines the question.
  EXPECT_EQ(headless.message(QStringLiteral("저장 Save?"), MessageKind::Question, Buttons::YesNo, 7102),
            kReplyNo);
  EXPECT_EQ(headless.message(QStringLiteral("Done"), MessageKind::Information, Buttons::Ok, 0), kReplyOk);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("저장 Save?"), std::string::npos) << err;
  EXPECT_NE(err.find("Done"), std::string::npos) << err;

  // Progress is accepted and dropped.
  auto progress = headless.openProgress();
  ASSERT_TRUE(progress);
  progress->setRange(0, 100);
  progress->setPos(50);
}

TEST(HeadlessPrompter, IsTheProcessDefault) {
  EXPECT_NE(dynamic_cast<HeadlessPrompter*>(&prompter()), nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(showMessage(7131, MessageKind::Question, Buttons::YesNo), kReplyNo);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("7131"), std::string::npos);
}

TEST(RecordingPrompter, RecordsMessagesAndAnswersScriptedReplies) {
  Prompter* before = &prompter();
  {
    test::RecordingPrompter recording;
    EXPECT_EQ(&prompter(), &recording);
    recording.queueReply(kReplyYes);

    EXPECT_EQ(showMessage(7131, MessageKind::Question, Buttons::YesNo), kReplyYes);
    // With only an id given, the kind is Warning and the only button is Ok, as shown[1] confirms
    // below.
    EXPECT_EQ(showMessage(7133), kReplyOk);
    // Script used up: the default button.
    EXPECT_EQ(showMessage(7102, QStringLiteral("CGProject1 Save the changes?\n"), MessageKind::Question,
                          Buttons::YesNo),
              kReplyNo);

    EXPECT_EQ(recording.ids(), (std::vector<int>{7131, 7133, 7102}));
    const auto& shown = recording.messages();
    // Comparing with loadString instead of a literal keeps this true for whichever language is
    // installed.
    EXPECT_EQ(shown[0].text, loadString(kMsgRestartForLanguage));
    EXPECT_EQ(shown[1].kind, MessageKind::Warning);
    EXPECT_EQ(shown[1].buttons, Buttons::Ok);
    EXPECT_EQ(shown[2].text, QStringLiteral("CGProject1 Save the changes?\n"));
    EXPECT_EQ(shown[2].kind, MessageKind::Question);
  }
  EXPECT_EQ(&prompter(), before);
}

TEST(RecordingPrompter, RecordsProgressUntilClosed) {
  test::RecordingPrompter recording;
  {
    auto progress = prompter().openProgress();
    progress->setTitle(QStringLiteral("Converting..."));
    progress->setRange(0, 100);
    progress->setText(QStringLiteral("0 / 3"));
    progress->setPos(33);
  }
  // Nothing calls close: the last entry comes from destroying the progress object at the end of
  // the inner scope.
  EXPECT_EQ(recording.progressLog(),
            (QStringList{"open", "title Converting...", "range 0 100", "text 0 / 3", "pos 33", "close"}));
}

}  // namespace
}  // namespace orvella
