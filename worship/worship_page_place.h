#pragma once

// Where the characters of one worship page stand on the output.

#include <vector>

#include <QPointF>
#include <QSize>

#include "records/attribute_records.h"
#include "records/worship_records.h"

namespace orvella {

// Lays the page's text out from the style's position: a block narrower than the output is
// moved right by half the free width, and its bottom edge stands at the vertical position. Then
// the block, as its characters' images with their edges and shadows cover the output, is moved
// inside the output's safe area (kWorshipSafeMargin); one that does not fit there has its font
// sizes made smaller until it does. `positions` gets each character's place (n + 1 entries).
void placeWorshipPage(std::vector<stCharAttr>* text, std::vector<QPointF>* positions, const stWorshipStyle& style,
                      QSize output, float sx, float sy);

}  // namespace orvella
