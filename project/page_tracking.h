#pragma once

// The state of the mouse drag a page runs for the editor view. The view feeds press, moves and
// release (or a cancel); the page keeps what the drag started from and what it would do now, and
// changes its objects only on release, so a drag is one change and a cancelled one is none.

#include <cstdint>
#include <memory>
#include <vector>

#include <QPainterPath>
#include <QPoint>

#include "objects/drag_tracker.h"
#include "objects/shape_object.h"
#include "objects/shape_trackers.h"
#include "render/rect_i.h"

class CLMXObject;
class CLMXObjectShape;

namespace orvella {

// The rotation a Shift drag gives: cut toward zero to a multiple of 15 degrees.
int32_t snapRotation(int32_t angle);
// A Shift move keeps only the larger of the two displacements; a tie moves vertically.
QPoint constrainDisplacement(QPoint displacement);

// How far above the centre of the object the rotation drag measures its angle from.
inline constexpr int32_t kRotationArm = 33;

struct PageDrag {
  enum class Kind { Move, Rotate, Resize, Adjust, Band, CreateShape };

  // One selected object of a move or rotation drag: where it started and where it would go.
  struct Item {
    CLMXObject* object = nullptr;
    RectI start;    // display coordinates
    RectI working;  // display coordinates
    QPainterPath outline;  // view coordinates; empty until the cursor moved
  };

  Kind kind = Kind::Move;
  QPoint press;  // view coordinates
  bool moved = false;
  int hitCode = 0;
  RectI before;  // the view area to repaint with the result (old bounds, old selection)
  std::vector<Item> items;
  CLMXObject* hit = nullptr;  // the object whose rotation handle was pressed
  int32_t angle = 0;
  QPoint centre;  // of the rotation, view coordinates
  QPoint current;  // the cursor, view coordinates (rubber band)
  ResizeTracker resize;
  AdjustHandleTracker adjust;
  ShapeCreateTracker create;
  std::unique_ptr<CLMXObjectShape> newShape;
  int32_t oldToolMode = 0;
};

}  // namespace orvella
