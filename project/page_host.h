#pragma once

// What a page needs from the layers above it: the editor view that shows it, the project it
// belongs to (which tells the windows what changed), the main frame, and its background picture. The view, the project and the shell
// implement these; the page only borrows them (the background it owns), so this folder never
// includes a shell header.

#include <cstdint>

#include <QSize>
#include <QString>

#include "objects/object_host.h"
#include "project/project_listener.h"

class CLMXObject;
class CPageManager;
class QPainter;
struct stEnvironment;

namespace orvella {

class Clipboard;
class EditorBackgroundCache;

// Undo record kinds a page pushes for itself.
inline constexpr int32_t kUndoPageChanged = 4;

// The editor view, as the page sees it. Coordinates are the view's client area.
class PageView {
 public:
  // Whether the view has laid its page area out at least once.
  virtual bool isLayoutDone() const = 0;
  // Where the page area lies in the client area; its size is the page's size in the view.
  virtual RectI pageRect() const = 0;
  // The painter over the view's page pixels; null while the view has none.
  virtual QPainter* drawingSurface() = 0;
  // Lays the view out for a page type (0 still, 1 roll, 2 crawl), showing that type's scroll
  // bars when asked.
  virtual void SetPageLayout(int32_t pageType, bool showScrollBars) = 0;
  // Sets a scroll bar's range to 0..maximum (never shrinking it) and its position, and returns
  // the position the bar took.
  virtual int32_t SetVertScroll(int32_t position, int32_t maximum) = 0;
  virtual int32_t SetHorzScroll(int32_t position, int32_t maximum) = 0;
  // Schedules a repaint of a client area rectangle, or of the whole view.
  virtual void invalidate(const RectI& clientRect) = 0;
  virtual void invalidateAll() = 0;
  // Paints what is scheduled now (an animation preview shows its frames one by one).
  virtual void updateNow() {}

 protected:
  ~PageView() = default;
};

// The main frame, as pages see it: the editing context objects use, plus the editor zoom.
class PageFrame : public EditorContext {
 public:
  // The editor zoom in percent.
  virtual float zoom() const = 0;

  // What the editor draws round a page's objects. The options block (editor background, grid,
  // safety zones, SD-area marking); null: none of them.
  virtual const stEnvironment* environment() const { return nullptr; }
  // False until start-up is finished; until then a redraw shows the background alone.
  virtual bool isStartupFinished() const { return true; }
  // The one editor-background image cache of all pages; null: no image background.
  virtual EditorBackgroundCache* editorBackgroundCache() { return nullptr; }

  // The shape kind the insert-shape tool makes (0 to 27).
  virtual int32_t insertShapeKind() const { return 0; }

 protected:
  ~PageFrame() = default;
};

// The project a page belongs to.
class PageProject {
 public:
  // 300 x 225 in SD projects, 300 x 170 in HD projects.
  virtual QSize thumbnailSize() const = 0;
  // The project's "Data" folder (thumbnails) and "Object" folder (media).
  virtual QString dataFolder() const = 0;
  virtual QString objectFolder() const = 0;
  // The object whose attributes the ribbon shows and edits; null when none.
  virtual CLMXObject* lastInsertedObject() const = 0;
  virtual void setLastInsertedObject(CLMXObject* object) = 0;
  virtual void SetModified(bool modified) = 0;
  virtual void PushPageUndo(int32_t kind, CPageManager* page) = 0;
  // Null when no main frame exists (tools, tests).
  virtual PageFrame* frame() = 0;
  // 0 SD (640 wide), 1 HD (1920 wide).
  virtual int32_t formatIndex() const { return 1; }
  // The clipboard objects are cut to and pasted from; null when there is none.
  virtual Clipboard* clipboard() const { return nullptr; }
  // A page tells what of it changed, and which attribute block is to be shown; the project tells
  // its listeners.
  virtual void pageChanged(const CPageManager& /*page*/, PageChange /*what*/) {}
  virtual void attributeBlockChanged(AttributeBlock /*block*/) {}

 protected:
  ~PageProject() = default;
};

// What a background asks of the page that holds it.
class BackgroundOwner {
 public:
  virtual int32_t pageWidth() const = 0;
  virtual int32_t pageHeight() const = 0;
  // The project's Object folder; empty while the page has no project.
  virtual QString objectFolder() const = 0;

 protected:
  ~BackgroundOwner() = default;
};

// The page's background picture, as the page drives it.
class PageBackground {
 public:
  virtual ~PageBackground() = default;
  virtual bool isEnabled() const = 0;
  // The picture's bare name in the project's Object folder; empty when none.
  virtual QString fileName() const = 0;
  // Forgets the loaded pixels and their size (a page read from a file).
  virtual void Reset() = 0;
  // Frees the loaded pixels; the name, size and flag stay.
  virtual void FreePixels() = 0;
  // Loads the picture again into the view's work pixels; false (and disabled) when it has none.
  virtual bool Reload() = 0;
  // Brings an image file into the project's Object folder and makes it the picture; false, with
  // the background as it was, when the file is no picture or cannot be brought in.
  virtual bool ImportFile(const QString& sourcePath) = 0;
  // Names a picture already in the Object folder and enables the background; it is loaded at the
  // next Reload. False, nothing changed, for a name that is not bare.
  virtual bool SetFileName(const QString& name) = 0;
  // The same after a zoom change.
  virtual bool Rescale() = 0;
  // No picture any more: disabled, name and pixels dropped.
  virtual void Clear() {}
  // The picture at the page's size in the editor, straight alpha; null when none is loaded.
  virtual const uint32_t* workPixels() const { return nullptr; }
  virtual QSize workSize() const { return {}; }
  // The picture scaled over dst (width x height premultiplied pixels) for output; false, dst
  // untouched, when there is none.
  virtual bool RenderAt(uint32_t* /*dst*/, int /*width*/, int /*height*/) { return false; }
};

}  // namespace orvella
