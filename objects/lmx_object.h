#pragma once

// The base of every graphic object on a page, and the one interface through which the page, the
// editor view, the attribute commands, the property dialogs and playout reach objects.
//
// Geometry flows one way while editing: the mouse and commands change the display rectangle and
// UpdateLogicalRect carries the change into the stored logical rectangle; LogicalToDisplay goes
// the other way after loading and zooming. Handles and hit tests work in surface coordinates,
// the update rectangle and mouse tracking in view coordinates (see object_host.h).
//
// Objects never destroy themselves: where one finds it should go (a blank text when editing ends,
// an empty group) it says so in its result, and the page or group that owns it removes and
// destroys it once its own loop is over.

#include <array>
#include <cstdint>
#include <variant>

#include <QPainterPath>
#include <QPoint>
#include <QSize>
#include <QString>

#include "objects/command_ids.h"
#include "objects/object_host.h"
#include "render/rect_i.h"
#include "platform/archive_registry.h"
#include "platform/byte_reader.h"
#include "records/attribute_records.h"
#include "records/page_effect.h"

class QBufferDC;
class QPainter;
struct stShape;       // shape style record of the style library
struct stText;        // text style record of the style library
struct stTimerClock;  // the timer/clock dialog's settings

namespace orvella {

// Object type codes, as GetType reports them and the buffer records store them.
inline constexpr int32_t kObjectBase = 0;  // never on a page
inline constexpr int32_t kObjectText = 1;
inline constexpr int32_t kObjectShape = 2;
inline constexpr int32_t kObjectPicture = 3;
inline constexpr int32_t kObjectAnimation = 4;
inline constexpr int32_t kObjectTimerClock = 5;
inline constexpr int32_t kObjectGroup = 6;


struct CommandOffset {
  int32_t dx = 0;
  int32_t dy = 0;
};

// kCmdCharWidth, kCmdLetterSpacing, kCmdLeading and kCmdShear carry all four; each uses its own.
struct CharacterSpacing {
  int32_t width = 100;
  int32_t spacing = 0;
  int32_t leading = 0;
  int32_t shear = 0;
};

struct SymbolInsert {
  char16_t character = 0;
  uint16_t symbolCommand = 0;  // which symbol font, from the symbol gallery
};

// A command's value, typed: a handler takes the alternative its code names (std::get_if) and
// treats any other as a command it does not apply.
// Page commands add a file path (inserts, background), the page's blink and typing settings and
// the records of the timer dialog and the shape style gallery.
using CommandValue = std::variant<std::monostate, RectI, CommandOffset, int32_t, uint32_t,
                                  stFontDesc, stTextParams, stLayer, CharacterSpacing,
                                  SymbolInsert, const stText*, QString, stBlink, stTyping,
                                  const stTimerClock*, const stShape*>;

// What an owner does with an object after Prepare.
enum class ObjectOutcome { Keep, Remove };
// What StopEditing did; Remove: editing ended and the object is to be removed and destroyed.
enum class EditStop { NotEditing, Stopped, Remove };

// The selection handles: 0 top-left, then clockwise round the box to 7 left-middle, and 8 the
// rotation handle above the top edge.
inline constexpr int kHandleCount = 9;
inline constexpr int kRotationHandle = 8;

}  // namespace orvella

class CLMXObject : public orvella::ArchiveObject {
 public:
  using RectI = orvella::RectI;

  CLMXObject();  // unbound: no page (archive loading, clipboard staging)
  explicit CLMXObject(orvella::ObjectPage* page);
  CLMXObject(const CLMXObject&) = delete;
  CLMXObject& operator=(const CLMXObject&) = delete;
  ~CLMXObject() override = default;

  // Storage. The base stores nothing; the classes write their records.
  std::string_view className() const override { return "CLMXObject"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;

  // Kind and state.
  virtual int32_t GetType() const { return orvella::kObjectBase; }
  virtual QString GetName() const { return {}; }
  virtual int32_t GetRotation() const { return rotation_; }
  // The box the object covers, display coordinates.
  virtual RectI GetBoundingRect() const { return displayRect_; }
  virtual orvella::EditStop StopEditing() { return orvella::EditStop::NotEditing; }
  virtual bool IsEditing() const { return false; }
  virtual bool GetBlink() const { return false; }
  virtual bool GetTyping() const { return false; }
  virtual bool HasAdjustHandle() const { return false; }
  virtual bool HasRoundHandles() const { return true; }
  virtual bool IsRotatable() const { return false; }
  virtual bool CanBlink() const { return false; }
  virtual void SetBlink(bool /*on*/) {}
  virtual void SetTyping(bool /*on*/) {}

  // Hits, surface coordinates. HitTest: inside the box, rotated when the object is.
  virtual bool HitTest(int32_t x, int32_t y) const;
  // The first handle 0 to 8 whose square holds the point, or -1.
  int HitHandle(int32_t x, int32_t y) const;
  virtual bool HitAdjustHandle(int32_t /*x*/, int32_t /*y*/) const { return false; }
  // The view area to repaint for the object; empty without a page.
  virtual RectI GetUpdateRect() const;

  // Lifecycle. The base SetPage only binds; the classes also drop caches and empty the display
  // rectangle.
  virtual void SetPage(orvella::ObjectPage* page) { page_ = page; }
  virtual orvella::ObjectOutcome Prepare() { return orvella::ObjectOutcome::Keep; }
  virtual void FreeCache() {}
  virtual void OnZoom() { LogicalToDisplay(); }

  // Commands: true when the command was applied. The base applies what every object shares:
  // kCmdSetDisplayRect (the whole rectangle, or only its place for an object that sizes itself),
  // the nudges kCmdNudgeRight to kCmdNudgeDown and, for a rotatable object, kCmdRotation; a
  // subclass applies its own codes and passes the others here.
  virtual bool ApplyCommand(const orvella::CommandValue& value, int32_t code);
  // Moves the box and whatever the object keeps in display coordinates; the logical rectangle
  // and the handles follow. A subclass moves what it keeps, then calls this.
  virtual void moveBy(int32_t dx, int32_t dy);
  // Moves the box, through ApplyCommand kCmdSetDisplayRect, to the middle of the visible part of
  // the page.
  void CentreInPage();
  // After a paste: LogicalToDisplay and, when the box lies outside the visible part of the page,
  // CentreInPage and UpdateLogicalRect(true).
  void BringIntoView();
  virtual void PostAttributesToFrame() {}

  // Geometry. zoom() is the page's, 100 without a page.
  virtual void LogicalToDisplay();
  // The display top-left converted; the logical size becomes width × height.
  void DisplayToLogical(int32_t width, int32_t height);
  virtual void UpdateLogicalRect(bool keepSize);
  virtual void ComputeHandles();

  // Editor drawing, into the page's drawing surface (surface coordinates).
  virtual void DrawHandles();
  virtual void DrawBlinkMarks() {}
  virtual void DrawTypingMarks() {}
  virtual void Draw() {}
  // The same picture into another surface (thumbnails).
  virtual void DrawTo(QPainter* /*surface*/) {}
  // A premultiplied image at its place less the scroll offset, unscaled; nothing without pixels.
  void DrawImage(const stImage& image, QPainter* surface) const;
  // The path's outline in a black 1-pixel pen, every figure closed, through a buffered context
  // that inverts what lies under it.
  static void DrawPathOutline(QBufferDC& dc, const QPainterPath& path);

  // Buffer records (clipboard, page buffers); readers stop at the end of the block.
  virtual int32_t GetBufferSize() const { return 0; }
  virtual void WriteBuffer(orvella::ByteWriter& /*out*/) const {}
  virtual bool ReadBuffer(orvella::ByteReader& /*in*/, bool /*place*/) { return false; }
  virtual void WriteFileBuffer(orvella::ByteWriter& out) const { WriteBuffer(out); }
  virtual bool ReadFileBuffer(orvella::ByteReader& in) { return ReadBuffer(in, false); }

  // Resizing by a handle, driven by orvella::ResizeTracker. While the drag runs the object is
  // left alone; these give the rule and the outline:
  // the display rectangle for a drag of `handle` by (dx, dy) in the object's unrotated frame
  // (the base moves the handle's edges and does not normalise);
  virtual RectI resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const;
  // the outline shown for that rectangle, display coordinates, before the rotation.
  virtual QPainterPath resizeOutline(const RectI& start, const RectI& rect) const;
  // On release, once per drag: the object takes the new display rectangle. True when it changed.
  // The base sets the display rectangle only; the classes update the rest.
  virtual bool TrackResize(const RectI& rect);

  // Playout, at output size, on the engine's threads (private page copies only). Surface B is
  // the alternate blink picture and may be null; objects draw into surface A only.
  virtual void RenderScaled(QPainter* /*surfaceA*/, QPainter* /*surfaceB*/, int32_t /*width*/,
                            int32_t /*height*/, float /*sx*/, float /*sy*/) {}
  virtual void BeginScrollPlayout(int32_t /*width*/, int32_t /*height*/) {}
  virtual void EndScrollPlayout() {}
  virtual void PrepareScrollImage(int32_t /*width*/, int32_t /*height*/) {}
  // A still page's frame: the object drawn at the output's pixel aspect.
  virtual void RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height);
  // `band` in output pixels; target and extra are the page's, passed through.
  virtual void RenderScrollBand(const RectI& /*band*/, QPainter* /*surface*/,
                                uint32_t* /*target*/, int32_t /*extra*/) {}
  // Right and bottom edge of the playout image.
  virtual QSize GetScrollExtent() const { return {0, 0}; }

  // Fields.
  orvella::ObjectPage* page() const { return page_; }
  const RectI& logicalRect() const { return logicalRect_; }
  void setLogicalRect(const RectI& rect) { logicalRect_ = rect; }
  const RectI& displayRect() const { return displayRect_; }
  // Empty for an index outside 0 to 8.
  RectI handle(int index) const;
  bool isLocked() const { return locked_ != 0; }
  void setLocked(bool locked) { locked_ = locked ? 1 : 0; }
  float zoom() const;

 protected:
  // Whether the point lies in the display rectangle less the scroll offset with its corners
  // rotated about its centre by `angle` (winding fill).
  bool HitRotatedBox(int32_t x, int32_t y, int32_t angle) const;
  QPoint scrollOffset() const;
  // Whether kCmdSetDisplayRect moves the box without resizing it (the object sizes itself).
  virtual bool keepsSizeOnMove() const { return false; }
  // The step nudge `code` takes: the one it asks for.
  virtual orvella::CommandOffset nudgeStep(int32_t /*code*/, const orvella::CommandOffset& asked) const {
    return asked;
  }
  // Images drawn at the old angle or look go.
  virtual void dropEditorImage() {}

  // Stored and copied with the object; flags A and B have no behaviour.
  orvella::ObjectPage* page_ = nullptr;  // borrowed
  RectI logicalRect_;
  int32_t flagA_ = 0;
  int32_t flagB_ = 1;
  int32_t locked_ = 0;
  int32_t rotation_ = 0;  // degrees, clockwise
  RectI extensionRect_;   // only from records with the extension word set
  RectI displayRect_;
  std::array<RectI, orvella::kHandleCount> handles_{};
};
