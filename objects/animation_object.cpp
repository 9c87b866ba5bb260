/*
 * Shows an animation on the editor page as its still first frame, plays it through once as a
 * preview, and reports its file, rectangle and settings for playout. The stored rectangle is
 * logicalRect_, and displayRect_ is its counterpart at the page's zoom. Reading a record fills in
 * fields only, so Prepare must follow to set displayRect_ and fetch firstFrame_. Drawing then
 * rebuilds scaledFrame_ from firstFrame_ whenever the size no longer fits. Players are opened for
 * one task and dropped, so the still frame is kept as a copy.
 */
#include "objects/animation_object.h"

#include <cstring>
#include <new>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "objects/media_file.h"
#include "objects/media_record.h"
#include "platform/archive.h"
#include "platform/folders.h"
#include "render/geometry.h"
#include "render/image_ops.h"
#include "render/media_player.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"

using orvella::ByteReader;
using orvella::ByteWriter;
using orvella::RectI;

namespace {

// Zoom is a percentage and the fraction is cut off: a side of 333 at zoom 50 gives 166.
int32_t zoomedSide(int32_t side, float zoom) {
  return static_cast<int32_t>(static_cast<float>(side) * zoom / 100.0f);
}

// The pixels behind a part of the drawing surface, so the preview can put them back.
class SavedPatch {
 public:
  // The patch stays empty when the surface does not paint on a QImage or the rectangle lies wholly
  // outside it. The device type is checked first because the cast depends on it.
  SavedPatch(QPainter* surface, const RectI& rect) {
    QPaintDevice* device = surface->device();
    if (!device || device->devType() != QInternal::Image) return;
    const QImage* image = static_cast<const QImage*>(device);
    const RectI clipped = orvella::intersect(rect, RectI{0, 0, image->width(), image->height()});
    if (clipped.isEmpty()) return;
    at_ = QPoint(clipped.l, clipped.t);
    pixels_ = image->copy(clipped.l, clipped.t, clipped.width(), clipped.height());
  }

  void restore(QPainter* surface) const {
    if (pixels_.isNull()) return;
    surface->save();
    // Source mode replaces the pixels, alpha included. The default mode would blend the patch over
    // what was drawn since.
    surface->setCompositionMode(QPainter::CompositionMode_Source);
    surface->drawImage(at_, pixels_);
    surface->restore();
  }

  // Gives the clipped area that was really saved, or an empty rectangle at 0, 0 when nothing was.
  RectI rect() const {
    return {at_.x(), at_.y(), at_.x() + pixels_.width(), at_.y() + pixels_.height()};
  }

 private:
  QPoint at_;
  QImage pixels_;
};

}  // namespace

CLMXObjectAni::CLMXObjectAni() = default;

CLMXObjectAni::CLMXObjectAni(orvella::ObjectPage* page) : CLMXObject(page) {}

CLMXObjectAni::CLMXObjectAni(const QString& filePath, orvella::ObjectPage* page)
    : CLMXObjectAni(page) {
  // The source is played before it is copied, so a file that cannot be played leaves nothing
  // behind in the project; the rectangles come from the player's frame size.
  if (!page_ || !orvella::isAcceptableMediaSource(filePath, orvella::kMaxAnimationFileBytes)) return;
  const std::unique_ptr<MediaPlayer> player = orvella::openMediaPlayer(filePath);
  if (!player) return;
  const MediaInfo info = *player->Info();
  settings_.framesPerSecond = info.framesPerSecond;
  const float z = zoom();
  const QPoint s = scrollOffset();
  // Adding the scroll offset puts the new object at the top left of the visible part, since
  // drawing subtracts the same offset.
  displayRect_ = RectI{0, 0, zoomedSide(info.width, z), zoomedSide(info.height, z)}.translated(
      s.x(), s.y());
  DisplayToLogical(info.width, info.height);
  QString name;
  // The display rectangle must be set by now, because loadFirstFrame scales to it. The import
  // comes last, and fileName_ is set only once every step has worked.
  if (!loadFirstFrame(*player) || !page_->importMediaFile(filePath, &name)) return;
  fileName_ = name;
}

CLMXObjectAni::~CLMXObjectAni() = default;

// Resolved anew on each call, and empty without a page. OpenPlayer and GetPlayoutInfo take an
// empty path to mean there is no file to play.
QString CLMXObjectAni::filePath() const {
  return page_ ? orvella::resolveMediaFile(page_->objectFolder(), fileName_) : QString();
}

std::unique_ptr<MediaPlayer> CLMXObjectAni::OpenPlayer() const {
  const QString path = filePath();
  return path.isEmpty() ? nullptr : orvella::openMediaPlayer(path);
}

// Copies frame 0 because both callers drop the player soon after. The old frame and its size are
// replaced only once the copy is complete, so a failure leaves them as they were. A failed scaling
// still counts as success, since drawInto tries it again.
bool CLMXObjectAni::loadFirstFrame(MediaPlayer& player) {
  const MediaInfo info = *player.Info();
  const uint32_t* frame = player.GetFrame(0);
  if (!frame) return false;
  const size_t count = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
  std::unique_ptr<uint32_t[]> copy(new (std::nothrow) uint32_t[count]);
  if (!copy) return false;
  std::memcpy(copy.get(), frame, count * sizeof(uint32_t));
  firstFrame_ = std::move(copy);
  frameWidth_ = info.width;
  frameHeight_ = info.height;
  rebuildScaledFrame();
  return true;
}

// Clears the old picture first, so any failure leaves none rather than one of the wrong size. The
// new pixels must be freed by hand until scaledFrame_ takes them over.
void CLMXObjectAni::rebuildScaledFrame() {
  scaledFrame_.reset();
  if (!firstFrame_) return;
  const RectI& d = displayRect_;
  uint32_t* pixels = orvella::allocImagePixels(d.width(), d.height());
  if (!pixels) return;
  if (!ResizeImage(pixels, {0, 0, d.width(), d.height()}, firstFrame_.get(),
                   {0, 0, frameWidth_, frameHeight_}, kResizeLinear)) {
    orvella::freeImagePixels(pixels);
    return;
  }
  scaledFrame_.reset(stImage{pixels, d.l, d.t, d.width(), d.height()});
}

// Lifecycle -------------------------------------------------------------------------------------

void CLMXObjectAni::SetPage(orvella::ObjectPage* page) {
  page_ = page;
  // The scaled frame and display rectangle belong to the former page's zoom and scroll. The
  // logical rectangle and first frame do not depend on the page and are kept.
  scaledFrame_.reset();
  displayRect_ = {};
}

// The display rectangle is worked out first because loadFirstFrame scales to it. A file that
// cannot be played only marks the object missing; the object itself is kept.
orvella::ObjectOutcome CLMXObjectAni::Prepare() {
  LogicalToDisplay();
  const std::unique_ptr<MediaPlayer> player = OpenPlayer();
  if (player && loadFirstFrame(*player)) {
    presence_.found();
  } else {
    presence_.lost();
  }
  return orvella::ObjectOutcome::Keep;
}

// Once firstFrame_ is gone, drawing cannot bring it back; Prepare has to load it again.
void CLMXObjectAni::FreeCache() {
  scaledFrame_.reset();
  firstFrame_.reset();
}

void CLMXObjectAni::OnZoom() {
  LogicalToDisplay();
  // The next draw scales again from firstFrame_, so zooming does not reopen the file.
  scaledFrame_.reset();
}

// Only the position is taken from the display rectangle. The size stays as it was, so repeated
// moves at a small zoom cannot wear it down by rounding. At zoom 50 a display left of 100 becomes
// 200, and a width of 640 stays 640.
void CLMXObjectAni::UpdateLogicalRect(bool /*keepSize*/) {
  const float z = zoom();
  const int32_t width = logicalRect_.width();
  const int32_t height = logicalRect_.height();
  const int32_t l = RoundToInt(100.0f / z * static_cast<float>(displayRect_.l));
  const int32_t t = RoundToInt(100.0f / z * static_cast<float>(displayRect_.t));
  logicalRect_ = {l, t, orvella::saturateToInt32(int64_t{l} + width),
                  orvella::saturateToInt32(int64_t{t} + height)};
}

// Drawing ---------------------------------------------------------------------------------------

void CLMXObjectAni::Draw() { drawInto(page_ ? page_->drawingSurface() : nullptr); }

void CLMXObjectAni::DrawTo(QPainter* surface) { drawInto(surface); }

void CLMXObjectAni::drawInto(QPainter* surface) {
  if (!surface || !page_ || !page_->IsRectVisible(displayRect_)) return;
  const QPoint s = scrollOffset();
  // A frame loaded earlier is still drawn after the file has gone; the missing mark appears only
  // when there is none.
  if (presence_.missing() && !firstFrame_) {
    drawMissingMedia(surface, displayRect_.translated(-s.x(), -s.y()));
    return;
  }
  const RectI& d = displayRect_;
  // Only the size is compared, so moving the object reuses the scaled pixels.
  if (!scaledFrame_.hasPixels() || scaledFrame_.get().width != d.width() ||
      scaledFrame_.get().height != d.height()) {
    rebuildScaledFrame();
  }
  if (!scaledFrame_.hasPixels()) return;
  // Moves shift the box only; the frame follows it.
  scaledFrame_.move(d.l - scaledFrame_.get().x, d.t - scaledFrame_.get().y);
  scaledFrame_.drawStraight(surface, s.x(), s.y());
}

void CLMXObjectAni::PlayPreview(orvella::AnimationPreviewHost& host) {
  const std::unique_ptr<MediaPlayer> player = OpenPlayer();
  if (!player || !page_) return;
  // The page must be drawn without this object before the patches are saved, or its still frame
  // would be part of the backdrop.
  host.renderPageWithout(this);
  QPainter* surface = page_->drawingSurface();
  const RectI& d = displayRect_;
  if (!surface || d.isEmpty()) return;
  const MediaInfo info = *player->Info();
  uint32_t* scaled = orvella::allocImagePixels(d.width(), d.height());
  if (!scaled) return;

  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(12);
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int surfaceWidth = surface->device() ? surface->device()->width() : 0;
  const RectI counterArea{0, 0, surfaceWidth, metrics.height()};

  const QPoint s = scrollOffset();
  const RectI onSurface = d.translated(-s.x(), -s.y());
  const SavedPatch backdrop(surface, onSurface.inflated(8));
  const SavedPatch counterBackdrop(surface, counterArea);
  const QPoint o = page_->origin();
  // The area covers both the picture and the counter, moved by the page's origin, and is the same
  // for every frame shown.
  const RectI shown = orvella::unite(backdrop.rect(), counterBackdrop.rect()).translated(o.x(), o.y());

  for (int i = 0; i < info.frameCount; ++i) {
    // Frames are blended by their alpha, so without this the previous frame would show through and
    // the counter's digits would pile up.
    backdrop.restore(surface);
    counterBackdrop.restore(surface);
    const uint32_t* frame = player->GetFrame(i);
    if (!frame || !ResizeImage(scaled, {0, 0, d.width(), d.height()}, frame,
                               {0, 0, info.width, info.height}, kResizeLinear)) {
      // A frame that cannot be read or scaled is not shown, and the count goes on: if the third of
      // 10 fails, 4/10 follows 2/10.
      continue;
    }
    DrawImageBuffer(scaled, surface, onSurface.l, onSurface.t, onSurface.r, onSurface.b,
                    orvella::AlphaKind::kStraight);
    const QString counter = QStringLiteral("%1/%2").arg(i + 1).arg(info.frameCount);
    surface->save();
    surface->setFont(font);
    surface->setPen(QColor::fromRgba(0xFF000000));
    surface->drawText(QRect(0, 0, surfaceWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                      metrics.elidedText(counter, Qt::ElideRight, surfaceWidth));
    surface->restore();
    host.showFrame(shown, i + 1, info.frameCount);
  }
  orvella::freeImagePixels(scaled);
}

bool CLMXObjectAni::GetPlayoutInfo(stAniInfo* out, float sx, float sy) const {
  const QString path = filePath();
  if (!out || path.isEmpty()) return false;
  out->file = path;
  // Scales the logical rectangle, so the editor's zoom and scroll do not affect playout.
  ScaleRect(&out->rect, logicalRect_, sx, sy);
  out->settings = settings_;
  return true;
}

// Storage ---------------------------------------------------------------------------------------

void CLMXObjectAni::store(orvella::ArchiveWriter& out) const {
  // The order of the fields is the format, and load must read them in the same order. It differs
  // from WriteBuffer, which puts the file last and as a path.
  orvella::writeRecordHeader(out);
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  orvella::writeRect(out, logicalRect_);
  out.writeString(fileName_);
  orvella::writeRecord(out, settings_);
}

bool CLMXObjectAni::load(orvella::ArchiveReader& in) {
  const uint32_t extension = orvella::readRecordHeader(in);
  flagA_ = in.i32();
  flagB_ = in.i32();
  locked_ = in.i32();
  logicalRect_ = orvella::readRect(in);
  // Kept as stored; a name that is not a bare name finds no file.
  fileName_ = in.readString();
  orvella::readRecord(in, settings_);
  // The extra rectangle follows the settings only when the header says so; otherwise
  // extensionRect_ keeps its value.
  if (extension != 0) extensionRect_ = orvella::readRect(in);
  return in.ok();
}

void CLMXObjectAni::WriteBuffer(ByteWriter& out) const {
  out.i32(orvella::kObjectAnimation);
  out.i32(flagA_);
  out.i32(flagB_);
  out.i32(locked_);
  orvella::writeRect(out, logicalRect_);
  orvella::writeRecord(out, settings_);
  orvella::writeRect(out, extensionRect_);
  orvella::writePathField(
      out, page_ ? orvella::recordedMediaPath(page_->objectFolder(), fileName_) : QString());
}

// A wrong type number returns before any field changes. A later failure leaves fields already
// overwritten, but path is set only on success.
bool CLMXObjectAni::readFields(ByteReader& in, QString* path) {
  if (in.i32() != orvella::kObjectAnimation) return false;
  flagA_ = in.i32();
  flagB_ = in.i32();
  locked_ = in.i32();
  logicalRect_ = orvella::readRect(in);
  orvella::readRecord(in, settings_);
  extensionRect_ = orvella::readRect(in);
  const std::optional<QString> stored = orvella::readPathField(in);
  if (!in.ok() || !stored) return false;
  *path = *stored;
  return true;
}

bool CLMXObjectAni::ReadBuffer(ByteReader& in, bool place) {
  QString source;
  if (!readFields(in, &source)) return false;
  // Only a regular file that plays as an animation is copied into the project.
  QString name;
  // The import may give the copy another name, so fileName_ takes the name it returns, not the one
  // in the source path.
  if (!orvella::importCheckedMedia(page_, source, orvella::MediaKind::Animation, &name)) {
    return false;
  }
  fileName_ = name;
  if (place) BringIntoView();
  return true;
}

// Unlike ReadBuffer, this copies and checks no file, so success depends on the record alone.
bool CLMXObjectAni::ReadFileBuffer(ByteReader& in) {
  QString path;
  if (!readFields(in, &path)) return false;
  // The file already lies in the project; should it have gone, the object stays, marked media
  // missing when it is prepared.
  fileName_ = GetFileName(path);
  return true;
}
