#pragma once

// Resizing a text-like object by its box: the characters take the new box's size. Shared by the
// text and the timer/clock objects.

#include <functional>
#include <vector>

#include <QPointF>

#include "records/attribute_records.h"
#include "render/rect_i.h"

namespace orvella {

// Scales the characters from box `from` to box `to` (display coordinates, both normalised): font
// sizes and leading by the height ratio (sizes kept in 1 to 999; an empty old box gives no
// factor), then one width percentage for all so the text at 100 % fills the new width (20 to
// 400 %). The display anchor follows the box's moved edges. Every character is measured again
// with `measure`; layout is the caller's. Nothing changes when the size did not.
void ScaleCharsToBox(std::vector<stCharAttr>& chars, const RectI& from, const RectI& to,
                     float zoom, QPointF* displayAnchor,
                     const std::function<void(stCharAttr&)>& measure);

}  // namespace orvella
