#pragma once

#include <deque>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/prompter.h"

namespace orvella::test {

struct ShownMessage {
  int stringId;
  QString text;
  MessageKind kind;
  Buttons buttons;
};

// Installs itself as the process-wide prompter for its lifetime (the previous one comes back
// after), records every message and progress call, and answers with scripted replies in order;
// when none are left it answers the default button (OK, or No to a question).
class RecordingPrompter : public Prompter {
 public:
  RecordingPrompter();
  ~RecordingPrompter() override;
  RecordingPrompter(const RecordingPrompter&) = delete;
  RecordingPrompter& operator=(const RecordingPrompter&) = delete;

  void queueReply(int reply) { replies_.push_back(reply); }

  const std::vector<ShownMessage>& messages() const { return messages_; }
  std::vector<int> ids() const;
  // One line per progress call: "open", "title T", "text T", "range L H", "pos P", "close".
  const QStringList& progressLog() const { return progress_; }

  int message(const QString& text, MessageKind kind, Buttons buttons, int stringId) override;
  std::unique_ptr<Progress> openProgress() override;

 private:
  Prompter* previous_;
  std::deque<int> replies_;
  std::vector<ShownMessage> messages_;
  QStringList progress_;
};

}  // namespace orvella::test
