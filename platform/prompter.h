#pragma once

#include <memory>

#include <QString>

namespace orvella {

// The program's message boxes and progress dialog, behind a small interface so that logic runs
// without widgets: the user interface installs a widget prompter, tests a recording one, and
// anything else gets the headless default.

enum class MessageKind { Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo };
// The framework's reply numbers, so comparisons carried over from it read the same.
enum Reply : int { kReplyOk = 1, kReplyYes = 6, kReplyNo = 7 };

// OK for an OK box, No for a question: the answer when no operator is there to give one.
int defaultReply(Buttons buttons);

// A modeless progress dialog; destroying the object closes it.
class Progress {
 public:
  virtual ~Progress();
  virtual void setTitle(const QString& title) = 0;
  virtual void setText(const QString& text) = 0;
  virtual void setRange(int low, int high) = 0;
  virtual void setPos(int pos) = 0;
};

class Prompter {
 public:
  virtual ~Prompter();
  // Shows the text and returns a Reply. stringId is the table entry the text was made from (0 for
  // none), so a test can tell which message was shown in any language.
  virtual int message(const QString& text, MessageKind kind, Buttons buttons, int stringId) = 0;
  // Opens a progress dialog, shown until the returned object is destroyed.
  virtual std::unique_ptr<Progress> openProgress() = 0;
};

// Writes each message to stderr and answers the default button: OK, or No to a question, so
// nothing destructive happens without an operator. Progress is dropped.
class HeadlessPrompter : public Prompter {
 public:
  int message(const QString& text, MessageKind kind, Buttons buttons, int stringId) override;
  std::unique_ptr<Progress> openProgress() override;
};

// The process-wide prompter. setPrompter does not take ownership; nullptr restores the headless
// one. Message boxes are shown from the user-interface thread only.
void setPrompter(Prompter* prompter);
Prompter& prompter();

// Shows string table entry stringId in the user-interface language. Without a kind an OK box is
// a warning, as the framework's boxes were.
int showMessage(int stringId, MessageKind kind = MessageKind::Warning, Buttons buttons = Buttons::Ok);
// Shows a text the caller built around entry stringId (a title before it, a name in it).
int showMessage(int stringId, const QString& text, MessageKind kind, Buttons buttons);

}  // namespace orvella
