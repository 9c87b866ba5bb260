#pragma once

// The rounding and rectangle helpers every rendering routine shares.
//
// Rectangle conventions: a rectangle given by its edges (right and bottom exclusive) is an
// orvella::RectI (render/rect_i.h); one given as {x, y, width, height} is a QRect or QRectF built
// from its size (QRect(x, y, w, h)), never from its inclusive right() and bottom(). Points are
// QPoint and QPointF, paths QPainterPath.

#include <cstdint>

#include <QRect>
#include <QRectF>

// Half away from zero: floor(x + 0.5) for x >= 0, else -floor(-x + 0.5), the sum rounded to single
// precision first. NaN gives 0; values beyond the int32 range give its ends.
int32_t RoundToInt(float x);

// {x, y, width, height} from the four edges: width = right - left, height = bottom - top.
void MakeRect(QRect* out, int left, int top, int right, int bottom);
void MakeRectF(QRectF* out, float left, float top, float right, float bottom);
