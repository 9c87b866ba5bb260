#pragma once

#include <QString>

namespace orvella {

// The ribbon's look: light panels, group separators and captions, hover and pressed colours.
QString ribbonStyleSheet();

}  // namespace orvella
