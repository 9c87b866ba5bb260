#pragma once

// The progress of a long import, which the operator may stop between two steps.

#include "platform/prompter.h"

namespace orvella {

class CancellableProgress : public Progress {
 public:
  // True once the operator asked to stop; the import then ends at its next step.
  virtual bool cancelled() = 0;
  // Takes the progress off the screen before the import tells why it stops, so its message is
  // not left under the progress window.
  virtual void hide() = 0;
};

}  // namespace orvella
