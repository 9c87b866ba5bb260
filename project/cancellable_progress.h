#pragma once

// The progress of a long import, which the operator may stop between two steps.

#include "platform/prompter.h"

namespace orvella {

// "Inserting page %1 of %2", the text an import shows while it adds pages.
inline constexpr int kStrInserting = 18004;

class CancellableProgress : public Progress {
 public:
  // True once the operator asked to stop; the import then ends at its next step.
  virtual bool cancelled() = 0;
};

}  // namespace orvella
