#pragma once

// Pictures of the transitions, drawn by us: the new picture (orange) coming over the old one
// (blue) the way the transition moves. Indexed by effect type: 0 roll, 1 crawl, 2 to 34 the
// transitions of the gallery.

#include <QImage>

#include "records/page_effect.h"

namespace orvella {

// The picture of effect `type` at size x size (48 for the gallery, 32 for the page lists); a null
// image for a type out of range.
QImage transitionIcon(int type, int size);

// The hold pictures of the play page, 32 x 32: 0 a blink hold, 1 an animation hold; null otherwise.
QImage holdIcon(int index);

}  // namespace orvella
