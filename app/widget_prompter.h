#pragma once

// The program's message boxes and progress dialog as widgets.

#include "platform/prompter.h"

class QWidget;

namespace orvella {

class WidgetPrompter : public Prompter {
 public:
  int message(const QString& text, MessageKind kind, Buttons buttons, int stringId) override;
  std::unique_ptr<Progress> openProgress() override;
};

}  // namespace orvella
