/*
 * Stands in for the user in tests: messages are stored and answered from a queue, and progress
 * calls become lines of text in a list the prompter owns.
 */
#include "tests/support/recording_prompter.h"

namespace orvella::test {
namespace {

// Writes into the prompter's own list through a reference, so it must be destroyed before the
// prompter; its destructor still adds "close".
class RecordingProgress : public Progress {
 public:
  explicit RecordingProgress(QStringList& log) : log_(log) { log_ << QStringLiteral("open"); }
  ~RecordingProgress() override { log_ << QStringLiteral("close"); }
  void setTitle(const QString& title) override { log_ << QStringLiteral("title ") + title; }
  void setText(const QString& text) override { log_ << QStringLiteral("text ") + text; }
  void setRange(int low, int high) override { log_ << QStringLiteral("range %1 %2").arg(low).arg(high); }
  void setPos(int pos) override { log_ << QStringLiteral("pos %1").arg(pos); }

 private:
  QStringList& log_;
};

}  // namespace

// The current prompter is read in the initializer, before setPrompter replaces it.
RecordingPrompter::RecordingPrompter() : previous_(&prompter()) { setPrompter(this); }

// Nested prompters must go in reverse order of creation, or a stale one is put back.
RecordingPrompter::~RecordingPrompter() { setPrompter(previous_); }

std::vector<int> RecordingPrompter::ids() const {
  std::vector<int> ids;
  for (const ShownMessage& m : messages_) ids.push_back(m.stringId);
  return ids;
}

int RecordingPrompter::message(const QString& text, MessageKind kind, Buttons buttons, int stringId) {
  messages_.push_back({stringId, text, kind, buttons});
  // front() on an empty deque is undefined, so this case returns first.
  if (replies_.empty()) return defaultReply(buttons);
  const int reply = replies_.front();
  replies_.pop_front();
  return reply;
}

std::unique_ptr<Progress> RecordingPrompter::openProgress() {
  return std::make_unique<RecordingProgress>(progress_);
}

}  // namespace orvella::test
