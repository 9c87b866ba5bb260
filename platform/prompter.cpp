/*
 * Sends the program's messages and progress through one process-wide prompter that can be swapped
 * at run time. Both showMessage forms ask prompter() for the current one and return its reply; the
 * shorter form first loads the text from the string table. While no prompter is installed, a
 * headless one writes to stderr and answers by itself.
 */
#include "platform/prompter.h"

#include <atomic>
#include <cstdio>

#include "platform/strings.h"

namespace orvella {
namespace {

std::atomic<Prompter*> gPrompter{nullptr};

const char* kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return "information";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Question: return "question";
  }
  return "message";
}

class NoProgress : public Progress {
 public:
  void setTitle(const QString&) override {}
  void setText(const QString&) override {}
  void setRange(int, int) override {}
  void setPos(int) override {}
};

}  // namespace

int defaultReply(Buttons buttons) { return buttons == Buttons::YesNo ? kReplyNo : kReplyOk; }

Progress::~Progress() = default;
Prompter::~Prompter() = default;

int HeadlessPrompter::message(const QString& text, MessageKind kind, Buttons buttons, int stringId) {
  const int reply = defaultReply(buttons);
  std::fprintf(stderr, "orvella-hd %s %d: %s [%s]\n", kindName(kind), stringId,
               text.toUtf8().constData(), reply == kReplyNo ? "No" : "OK");
  return reply;
}

std::unique_ptr<Progress> HeadlessPrompter::openProgress() { return std::make_unique<NoProgress>(); }

// The pointer is only borrowed, so the object must stay alive until another prompter or nullptr
// has replaced it and running calls have returned.
void setPrompter(Prompter* prompter) { gPrompter.store(prompter, std::memory_order_release); }

Prompter& prompter() {
  static HeadlessPrompter headless;
  // Pairs with the release store in setPrompter: a thread that sees the new pointer also sees the
  // object fully built.
  Prompter* current = gPrompter.load(std::memory_order_acquire);
  return current ? *current : headless;
}

int showMessage(int stringId, MessageKind kind, Buttons buttons) {
  return prompter().message(loadString(stringId), kind, buttons, stringId);
}

int showMessage(int stringId, const QString& text, MessageKind kind, Buttons buttons) {
  return prompter().message(text, kind, buttons, stringId);
}

}  // namespace orvella
