#pragma once

// The user-interface font of each interface language.

#include <cstdint>

#include <QFont>

namespace orvella {

// `base` with the faces of the language: English takes DejaVu Sans, Korean NanumGothic, Chinese
// Noto Sans CJK SC, each for its Latin letters and signs too, with the other scripts' faces behind
// it. An English backslash is never drawn by a Korean face as the Won sign.
QFont interfaceFont(uint16_t language, QFont base);

}  // namespace orvella
