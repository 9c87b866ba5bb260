/*
 * Edits, draws, plays out and stores a picture placed on a page. The logical rectangle and the
 * file's bare name are what is stored; Prepare derives the display rectangle and the decoded
 * pixels from them, and Draw renders those into an editor image that is kept until a change of
 * size, key, alpha or zoom drops it. Playout leaves the editor image alone and renders from the
 * logical rectangle scaled to the output: at once for a frame, or for a roll or crawl as one whole
 * image that is then drawn band by band.
 */
#include "objects/picture_object.h"

#include <algorithm>

#include <QPainter>

#include "objects/media_file.h"
#include "objects/media_record.h"
#include "platform/archive.h"
#include "platform/folders.h"
#include "render/geometry.h"
#include "render/picture_render.h"
#include "render/render_math.h"
#include "render/text_layout.h"

using orvella::ByteReader;
using orvella::ByteWriter;
using orvella::CommandOffset;
using orvella::OwnedImage;
using orvella::RectI;

namespace {

// The insert rectangle's side at the zoom, truncated.
int32_t zoomedSide(int32_t side, float zoom) {
  // A side of 333 at 50 percent is 166.5 and becomes 166.
  return static_cast<int32_t>(static_cast<float>(side) * zoom / 100.0f);
}

}  // namespace

CLMXObjectPicture::CLMXObjectPicture() = default;

CLMXObjectPicture::CLMXObjectPicture(orvella::ObjectPage* page) : CLMXObject(page) {
  takeDefaults();
}

CLMXObjectPicture::CLMXObjectPicture(const QString& filePath, orvella::ObjectPage* page)
    : CLMXObjectPicture(page) {
  // The file is decoded before it is copied, so a refused file leaves nothing behind.
  QString name;
  // A constructor has no result to return, so a refused file shows only in the name, size and
  // rectangle not being set.
  if (!orvella::importCheckedMedia(page_, filePath, orvella::MediaKind::Picture, &name)) return;
  const QSize size = orvella::checkedImageSize(filePath);
  fileName_ = name;
  imageWidth_ = size.width();
  imageHeight_ = size.height();
  const float z = zoom();
  const QPoint s = scrollOffset();
  // Surface coordinates are display minus scroll, so shifting by the scroll offset puts a new
  // picture at the top-left of what is currently visible, not at the start of a long roll.
  displayRect_ = RectI{0, 0, zoomedSide(imageWidth_, z), zoomedSide(imageHeight_, z)}.translated(
      s.x(), s.y());
  DisplayToLogical(imageWidth_, imageHeight_);
}

CLMXObjectPicture::~CLMXObjectPicture() = default;

void CLMXObjectPicture::takeDefaults() {
  orvella::EditorContext* editor = page_ ? page_->editor() : nullptr;
  if (!editor) return;
  const stAttribute& defaults = editor->defaultAttributes();
  layers_ = defaults.layerSet;
  effects_ = defaults.textParams;
}

QString CLMXObjectPicture::filePath() const {
  // Resolved afresh on each call, so a file that has gone or come back since the last load is
  // noticed.
  return page_ ? orvella::resolveMediaFile(page_->objectFolder(), fileName_) : QString();
}

bool CLMXObjectPicture::loadPixels() {
  const QString path = filePath();
  // A failed load also clears pixels_, so drawInto tries again at the next draw. The size members
  // keep their last values then, and repeated failures raise a single notice through presence_.
  pixels_ = path.isEmpty() ? nullptr : orvella::DecodedImageCache::shared().load(path);
  if (!pixels_) {
    presence_.lost();
    return false;
  }
  presence_.found();
  imageWidth_ = pixels_->width;
  imageHeight_ = pixels_->height;
  return true;
}

// Kind and state ---------------------------------------------------------------------------------

RectI CLMXObjectPicture::GetBoundingRect() const {
  RectI out;
  const RectI& d = displayRect_;
  GetRotatedBounds(&out, d.l, d.t, d.r, d.b, rotation_);
  return out;
}

orvella::EditStop CLMXObjectPicture::StopEditing() {
  // Picking a key colour is the one editing state this class ends here.
  if (!pickMode_) return orvella::EditStop::NotEditing;
  pickMode_ = 0;
  return orvella::EditStop::Stopped;
}

RectI CLMXObjectPicture::GetUpdateRect() const {
  if (!page_) return {};
  const QPoint o = page_->origin();
  const QPoint s = page_->scrollOffset();
  // The image's place, and the box it will take when it has been dropped since.
  const RectI covered = orvella::unite(editorImage_.rect(), GetBoundingRect());
  // Display to view: subtract the scroll, add the origin. With a scroll of 300 and an origin of
  // 20, display y 500 lies at view y 220 before the margin is added.
  const RectI view = covered.translated(o.x() - s.x(), o.y() - s.y()).inflated(50);
  return orvella::intersect(view, page_->pageRect().inflated(1));
}

bool CLMXObjectPicture::ClearColorKey() {
  const bool was = keyFlag_ != 0;
  keyFlag_ = 0;
  keyColour_ = 0;
  // The cached image was rendered with the key, so it is stale once the key goes; with the key
  // already off it can stay.
  if (was) dropEditorImage();
  return was;
}

// Lifecycle -------------------------------------------------------------------------------------

void CLMXObjectPicture::SetPage(orvella::ObjectPage* page) {
  // The size, display rectangle and pixels came from the former page's zoom and Object folder, so
  // they are cleared. The logical rectangle and file name stay, and Prepare has to run again
  // before the picture is drawn.
  page_ = page;
  pickMode_ = 0;
  imageWidth_ = 0;
  imageHeight_ = 0;
  displayRect_ = {};
  dropEditorImage();
  pixels_.reset();
}

orvella::ObjectOutcome CLMXObjectPicture::Prepare() {
  LogicalToDisplay();
  ComputeHandles();
  // The result is ignored on purpose: a picture without its file is still kept, and drawInto shows
  // the missing-media frame in its place.
  if (!pixels_) loadPixels();
  return orvella::ObjectOutcome::Keep;
}

void CLMXObjectPicture::FreeCache() {
  dropEditorImage();
  pixels_.reset();
}

void CLMXObjectPicture::OnZoom() {
  LogicalToDisplay();
  // Just the rendered image depends on the zoom; the decoded pixels stay and are rendered again at
  // the next draw.
  dropEditorImage();
}

// Commands --------------------------------------------------------------------------------------

void CLMXObjectPicture::moveBy(int32_t dx, int32_t dy) {
  // A move leaves the rendered pixels as they are, so the image is shifted along with the object
  // instead of being rendered again.
  editorImage_.move(dx, dy);
  CLMXObject::moveBy(dx, dy);
}

bool CLMXObjectPicture::ApplyCommand(const orvella::CommandValue& value, int32_t code) {
  switch (code) {
    case orvella::kCmdPictureAlpha: {
      const int32_t* alpha = std::get_if<int32_t>(&value);
      // A value of another type is refused. The number is stored as given and limited to 0 to 255
      // when rendering, so 300 is kept and saved as 300 but drawn as 255.
      if (!alpha || *alpha == alpha_) return false;
      alpha_ = *alpha;
      dropEditorImage();
      return true;
    }
    case orvella::kCmdColourKey: {
      const uint32_t* colour = std::get_if<uint32_t>(&value);
      if (!colour) return false;
      // A colour ends the pick even when it is the one already in use and the command reports no
      // change.
      pickMode_ = 0;
      // Turning the key on with the colour it already stores is a change too.
      const bool changed = keyFlag_ == 0 || *colour != keyColour_;
      keyFlag_ = 1;
      keyColour_ = *colour;
      if (changed) dropEditorImage();
      return changed;
    }
    default:
      return CLMXObject::ApplyCommand(value, code);
  }
}

// Resizing --------------------------------------------------------------------------------------

RectI CLMXObjectPicture::resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const {
  // Dragging the left edge from 10 to 70 past a right edge at 50 gives a rectangle from 50 to 70,
  // so the picture is not left with reversed edges.
  return CLMXObject::resizedRect(start, handle, dx, dy).normalized();
}

bool CLMXObjectPicture::TrackResize(const RectI& rect) {
  if (!CLMXObject::TrackResize(rect)) return false;
  // Reached when the base class has accepted the new rectangle; the image rendered for the old
  // size must not be drawn again.
  dropEditorImage();
  UpdateLogicalRect(false);
  ComputeHandles();
  return true;
}

// Editor drawing --------------------------------------------------------------------------------

void CLMXObjectPicture::Draw() { drawInto(page_ ? page_->drawingSurface() : nullptr); }

void CLMXObjectPicture::DrawTo(QPainter* surface) { drawInto(surface); }

void CLMXObjectPicture::drawInto(QPainter* surface) {
  // The visibility test comes before any loading, so a picture scrolled out of sight is not
  // decoded for drawing.
  if (!surface || !page_ || !page_->IsRectVisible(displayRect_)) return;
  const QPoint s = scrollOffset();
  if (!editorImage_.hasPixels()) {
    if (!pixels_ && !loadPixels()) {
      drawMissingMedia(surface, displayRect_.translated(-s.x(), -s.y()));
      return;
    }
    const RectI& d = displayRect_;
    stImage image{};
    // Rendered in display coordinates without the scroll offset, so scrolling does not make the
    // image stale; the offset is subtracted when it is drawn.
    if (RenderPicture(&image, d.l, d.t, d.r, d.b, pixels_->pixels.get(), pixels_->width,
                      pixels_->height, rotation_, keyFlag_ != 0, keyColour_,
                      std::clamp(alpha_, 0, 255))) {
      editorImage_.reset(image);
    }
  }
  // After a failed render there are no pixels and this draws nothing; the next draw tries to
  // render again.
  editorImage_.drawStraight(surface, s.x(), s.y());
}

// Playout ---------------------------------------------------------------------------------------

bool CLMXObjectPicture::renderForOutput(OwnedImage* out, const RectI& frame, bool ntsc, float sx,
                                        float sy) const {
  RectI scaled;
  ScaleRect(&scaled, logicalRect_, sx, sy);
  // An empty frame means no clipping test, which is how PrepareScrollImage asks for a picture
  // lying outside the frame. Otherwise a picture that misses the frame is turned away before its
  // file is loaded.
  if (!frame.isEmpty()) {
    RectI bounds;
    GetObjectBounds(&bounds, &effects_, scaled.l, scaled.t, scaled.r, scaled.b, rotation_, sx, sy);
    if (orvella::intersect(bounds, frame).isEmpty()) return false;
  }
  // The decoded file from the shared cache: the output renders a page again for every play-in.
  const orvella::SharedImage source =
      page_ ? orvella::DecodedImageCache::shared().load(filePath()) : nullptr;
  if (!source) return false;
  // For 486 lines the picture is rendered at its logical size and widened afterwards, so the
  // scaled rectangle serves there for the frame test and the width difference.
  const RectI& r = ntsc ? logicalRect_ : scaled;
  stImage image{};
  if (!RenderPicture(&image, r.l, r.t, r.r, r.b, source->pixels.get(), source->width,
                     source->height, rotation_, keyFlag_ != 0, keyColour_,
                     std::clamp(alpha_, 0, 255))) {
    return false;
  }
  // From here on the caller's holder owns the pixels and frees them.
  out->reset(image);
  if (!ntsc) return true;
  // The 486-line output stretches the unscaled picture horizontally only.
  return stretchImageWidth(out, RoundToInt(static_cast<float>(image.x) * sx),
                           int64_t{image.width} + scaled.width() - logicalRect_.width());
}

void CLMXObjectPicture::RenderScaled(QPainter* surfaceA, QPainter* /*surfaceB*/, int32_t width,
                                     int32_t height, float sx, float sy) {
  if (!surfaceA || width < 1 || height < 1) return;
  // Lives for this call alone, so the pixels are freed once drawn.
  OwnedImage image;
  if (renderForOutput(&image, RectI{0, 0, width, height}, height == 486, sx, sy)) {
    image.drawStraight(surfaceA, 0, 0);
  }
}

void CLMXObjectPicture::RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width,
                                          int32_t height) {
  const QPointF f = orvella::outputScaleFactors(height);
  RenderScaled(surfaceA, surfaceB, width, height, static_cast<float>(f.x()),
               static_cast<float>(f.y()));
}

void CLMXObjectPicture::BeginScrollPlayout(int32_t /*width*/, int32_t /*height*/) {
  // Starts a scroll playout with nothing left over. PrepareScrollImage must follow before bands
  // are drawn, since without its image RenderScrollBand draws nothing and GetScrollExtent gives 0
  // x 0.
  playoutImage_.reset();
}

void CLMXObjectPicture::EndScrollPlayout() { playoutImage_.reset(); }

void CLMXObjectPicture::PrepareScrollImage(int32_t /*width*/, int32_t height) {
  // Dropped first, because a render that fails early leaves its output untouched and the previous
  // picture would go on air again.
  playoutImage_.reset();
  const QPointF f = orvella::outputScaleFactors(height);
  // The whole picture, unclipped: a roll or crawl brings parts of it in from outside the frame.
  renderForOutput(&playoutImage_, RectI{}, height == 486, static_cast<float>(f.x()),
                  static_cast<float>(f.y()));
}

void CLMXObjectPicture::RenderScrollBand(const RectI& band, QPainter* surface,
                                         uint32_t* /*target*/, int32_t /*extra*/) {
  if (!surface || !playoutImage_.hasPixels()) return;
  if (!orvella::intersects(playoutImage_.rect(), band)) return;
  // The band's corner is the surface's origin: a picture at y 1200 in a band starting at 1080 is
  // drawn at y 120.
  playoutImage_.drawStraight(surface, band.l, band.t);
}

QSize CLMXObjectPicture::GetScrollExtent() const {
  if (!playoutImage_.hasPixels()) return {0, 0};
  const RectI r = playoutImage_.rect();
  // The right and bottom edges, not the picture's own size: an image 300 wide at x 100 reaches
  // 400.
  return {r.r, r.b};
}

// Storage ---------------------------------------------------------------------------------------

void CLMXObjectPicture::store(orvella::ArchiveWriter& out) const {
  // load reads the fields in this same order, so a change here needs the same change there.
  orvella::writeRecordHeader(out);
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  out.i32(rotation_);
  orvella::writeRect(out, logicalRect_);
  out.writeString(fileName_);
  out.i32(keyFlag_);
  out.u32(keyColour_);
  out.i32(alpha_);
  orvella::writeRecord(out, effects_);
  orvella::writeRecord(out, layers_);
}

bool CLMXObjectPicture::load(orvella::ArchiveReader& in) {
  // Fields are read straight into the object and checked once at the end, so after a false result
  // it is partly filled and should be discarded. A nonzero value here announces a further
  // rectangle after the layers.
  const uint32_t extension = orvella::readRecordHeader(in);
  flagA_ = in.i32();
  flagB_ = in.i32();
  locked_ = in.i32();
  rotation_ = in.i32();
  logicalRect_ = orvella::readRect(in);
  // The name is kept as stored; one that is not a bare name simply finds no file.
  fileName_ = in.readString();
  keyFlag_ = in.i32();
  keyColour_ = in.u32();
  alpha_ = in.i32();
  orvella::readRecord(in, effects_);
  orvella::readRecord(in, layers_);
  if (extension != 0) extensionRect_ = orvella::readRect(in);
  return in.ok();
}

void CLMXObjectPicture::WriteBuffer(ByteWriter& out) const {
  // The type code goes first because readers choose the class by it. The effects and layers are
  // not part of this record, so an object read from it keeps the ones it already had.
  out.i32(orvella::kObjectPicture);
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  out.i32(rotation_);
  orvella::writeRect(out, logicalRect_);
  out.i32(keyFlag_);
  out.u32(keyColour_);
  out.i32(alpha_);
  orvella::writeRect(out, extensionRect_);
  // The full path is written, not the bare name, so that a paste into another project can find the
  // file. Without a page the field is empty.
  orvella::writePathField(
      out, page_ ? orvella::recordedMediaPath(page_->objectFolder(), fileName_) : QString());
}

bool CLMXObjectPicture::readFields(ByteReader& in, QString* path) {
  if (in.i32() != orvella::kObjectPicture) return false;
  flagA_ = in.i32();
  flagB_ = in.i32();
  locked_ = in.i32();
  rotation_ = in.i32();
  logicalRect_ = orvella::readRect(in);
  keyFlag_ = in.i32();
  keyColour_ = in.u32();
  alpha_ = in.i32();
  extensionRect_ = orvella::readRect(in);
  const std::optional<QString> stored = orvella::readPathField(in);
  // The path is handed over only when the whole record was readable, but by then the other fields
  // have been overwritten.
  if (!in.ok() || !stored) return false;
  *path = *stored;
  return true;
}

bool CLMXObjectPicture::ReadBuffer(ByteReader& in, bool place) {
  QString source;
  if (!readFields(in, &source)) return false;
  // A pasted record may come from any program: only a regular image file, checked by its
  // content, is copied into the project.
  QString name;
  // The record's path serves as the source of the copy; the object then stores the name the file
  // received in this project, which may differ.
  if (!orvella::importCheckedMedia(page_, source, orvella::MediaKind::Picture, &name)) return false;
  fileName_ = name;
  if (place) BringIntoView();
  return true;
}

bool CLMXObjectPicture::ReadFileBuffer(ByteReader& in) {
  QString path;
  if (!readFields(in, &path)) return false;
  // The file already lies in the project. Should it have gone, the picture stays, marked media
  // missing when it is prepared, instead of being dropped from the copy.
  fileName_ = GetFileName(path);
  return true;
}
