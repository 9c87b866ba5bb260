#pragma once

// What a graphic object needs from the layers above it: the page it sits on and the editor (the
// main frame). The page and the main frame implement these; objects only borrow them, so this
// folder never includes a page or shell header.

#include <cstdint>

#include <QPoint>
#include <QString>

#include "render/rect_i.h"
#include "records/attribute_records.h"

class QPainter;

namespace orvella {

// The editor tools (the main frame's tool mode).
inline constexpr int32_t kToolSelect = 0;
inline constexpr int32_t kToolRotate = 1;  // while a rotation drag runs
inline constexpr int32_t kToolTextEditing = 2;
inline constexpr int32_t kToolInsertShape = 3;

// The main frame, as objects see it.
class EditorContext {
 public:
  virtual int32_t toolMode() const = 0;
  virtual void setToolMode(int32_t mode) = 0;
  // The block new objects take; its font part is the format new text gets.
  virtual const stAttribute& defaultAttributes() const = 0;
  // The block the selected objects write their attributes into before attributesChanged().
  virtual stAttribute& selectionAttributes() = 0;
  // Tells the shell the selection block changed; delivered later, never inside the call.
  virtual void attributesChanged() = 0;

 protected:
  ~EditorContext() = default;
};

// The page an object belongs to, as objects see it. Coordinates: display (logical × zoom / 100,
// the page area starting at 0, 0), surface (display minus the scroll offset) and view (surface
// plus the origin: the view's client area, where the mouse is).
class ObjectPage {
 public:
  // Editor scroll offset of a roll or crawl page, display pixels; (0, 0) on still pages.
  virtual QPoint scrollOffset() const = 0;
  // The page area in view coordinates; its size is the page's size in the view.
  virtual RectI pageRect() const = 0;
  // The page area's top-left in the view.
  virtual QPoint origin() const = 0;
  // The editor zoom in percent.
  virtual float zoom() const = 0;
  // Whether a rectangle in display coordinates shows in the page area at the current scroll.
  virtual bool IsRectVisible(const RectI& displayRect) const = 0;
  // The painter over the page's pixels that Draw and the handles paint into (surface
  // coordinates); null while the view has given none.
  virtual QPainter* drawingSurface() = 0;
  // Schedules a repaint of a view area.
  virtual void invalidate(const RectI& viewRect) = 0;
  // Null for a page no editor shows (a private copy for output).
  virtual EditorContext* editor() = 0;
  // The project's Object folder, where media files of objects lie; empty without a project.
  virtual QString objectFolder() const = 0;
  // Brings a media file into the Object folder (once per source) and gives its bare name there;
  // false when the file cannot be brought in or there is no project.
  virtual bool importMediaFile(const QString& sourcePath, QString* name) = 0;

 protected:
  ~ObjectPage() = default;
};

}  // namespace orvella
