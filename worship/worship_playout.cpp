/*
 * Plays the schedule page by page, moving on with each PlayWorship call. A page is laid out into
 * buffer B and shown in the preview, then copied to buffer A and run through its in and out
 * effects while the page after it takes its place in B. currentItem_ and firstLine_ follow the
 * page going to air, nextItem_ and nextLine_ the one behind it, and state_ records how far the
 * current page has come. Schedule data is copied under scheduleLock_, so that file loading,
 * drawing and effects run without holding it.
 */
#include "worship/worship_playout.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QPointF>

#include "platform/main_frame_mode.h"
#include "records/page_effect.h"
#include "records/worship_records.h"
#include "render/image_file.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"
#include "render/text_image.h"
#include "render/text_layout.h"
#include "worship/worship_page_place.h"

namespace orvella {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int kLinesPerReadingWithoutParts = 2;

// Hymns and gospel songs go back to their first line after the last page, so the cursors stay on
// the item; other kinds hand over to the next item.
bool startsAgain(int32_t kind) { return kind == kWorshipHymn || kind == kWorshipGospel; }

int markerAt(const WorshipDef& item, int line) {
  const int count = std::clamp<int32_t>(item.markerCount, 0, kMaxWorshipMarkers);
  for (int k = 0; k < count; ++k)
    if (item.markers[k] == line) return k;
  return -1;
}

// A copy of the character measured again without width and shear, as layout gives it.
stCharAttr remeasured(const stCharAttr& source) {
  stCharAttr ch = source;
  GetCharMetrics(&ch, false);
  return ch;
}

// Appends the line's characters, its ending carriage return included; a colour other than 0
// replaces each character's own.
void appendLine(const WorshipDef& item, int line, uint32_t colour, std::vector<stCharAttr>* text) {
  if (line < 0 || static_cast<size_t>(line) >= item.lineTable.size()) return;
  const WorshipDef::Line range = item.lineTable[static_cast<size_t>(line)];
  const int32_t count = static_cast<int32_t>(item.characters.size());
  const int32_t first = std::max(range.first, 0);
  const int32_t last = std::min(range.last, count - 1);
  for (int32_t i = first; i <= last; ++i) {
    stCharAttr ch = remeasured(item.characters[static_cast<size_t>(i)]);
    if (colour != 0) ch.color = colour;
    text->push_back(ch);
  }
}

// Straight-alpha pixels to premultiplied, in place.
void premultiply(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    const uint32_t a = p >> 24;
    if (a == 255) continue;
    // Adding 127 rounds to the nearest value: channel 100 at alpha 127 gives 12827 / 255 = 50,
    // where plain division would give 49.
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    pixels[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) |
                scale(p & 0xFF);
  }
}

// The same mode reads differently by kind: with number 3 and verse 16, mode 3 gives [3:16] for a
// Bible passage but 3) for the others. A mode without a case gives an empty string, so no
// reference is added.
QString referenceText(int mode, const WorshipDef& item) {
  // The multi-argument arg() fills all places at once, so a title holding "%1" stays as it is.
  const QString number = QString::number(item.number);
  if (item.kind == kWorshipBible) {
    const QString verse = QString::number(item.verse);
    switch (mode) {
      case 1: return QStringLiteral("[%1:%2:%3]\r").arg(item.title, number, verse);
      case 2: return QStringLiteral("[%1:%2]\r").arg(item.title, number);
      case 3: return QStringLiteral("[%1:%2]\r").arg(number, verse);
      case 4: return QStringLiteral("[%1]\r").arg(item.title);
      case 5: return QStringLiteral("[%1]\r").arg(number);
      case 6: return QStringLiteral("[%1]\r").arg(verse);
      default: return {};
    }
  }
  switch (mode) {
    case 1: return QStringLiteral("%1. %2\r").arg(number, item.title);
    case 2: return item.title + u'\r';
    case 3: return number + QStringLiteral(")\r");
    default: return {};
  }
}

}  // namespace

// Counting the change is what makes takeAhead refuse a page laid out from the earlier data.
void WorshipPlayout::setPlayData(const WorshipPlayData& data) {
  std::lock_guard lock(scheduleLock_);
  data_ = data;
  ++scheduleChanges_;
}

// A null copy makes this a plain test for whether the item exists. The fields are copied out
// because the schedule may change once the lock is released.
bool WorshipPlayout::copyItem(int item, ItemCopy* copy) const {
  std::lock_guard lock(scheduleLock_);
  if (!data_.schedule || item < 0 || static_cast<size_t>(item) >= data_.schedule->size()) return false;
  if (copy) {
    const WorshipDef& def = *(*data_.schedule)[static_cast<size_t>(item)];
    copy->fields = def;
    copy->lineCount = def.lineCount;
    copy->held = true;
    copy->scheduleChanges = scheduleChanges_;
  }
  return true;
}

WorshipPlayout::Pictures WorshipPlayout::pictures() const {
  std::lock_guard lock(scheduleLock_);
  return {data_.previewPicture, data_.programPicture, data_.thumbnailSize};
}

// Packs the item into the upper 16 bits and the state into the lower ones: item 3 with state 2
// travels as 0x00030002.
void WorshipPlayout::post(int item, int32_t state, int32_t lParam) {
  engine_->postWorshipState((static_cast<uint32_t>(item) << 16) | static_cast<uint32_t>(state),
                            lParam);
}

void WorshipPlayout::SelectItem(int item) {
  currentItem_ = nextItem_ = item;
  firstLine_ = nextLine_ = 0;
}

void WorshipPlayout::GotoLine(int line) {
  ItemCopy item;
  if (!copyItem(currentItem_, &item)) return;
  nextItem_ = currentItem_;
  if (line >= 0 && line < item.lineCount) firstLine_ = nextLine_ = line;
}

// The line moves only for a hymn or gospel song whose marker lies inside the item; for other kinds
// the call just brings nextItem_ back to the current item.
void WorshipPlayout::GotoMarker(int k) {
  ItemCopy item;
  if (k < 0 || k >= kMaxWorshipMarkers || !copyItem(currentItem_, &item)) return;
  nextItem_ = currentItem_;
  const int32_t marker = item.fields.markers[k];
  if (startsAgain(item.fields.kind) && marker >= 0 && marker < item.lineCount) firstLine_ = nextLine_ = marker;
}

void WorshipPlayout::PlayWorship() {
  if (!inSchedule(currentItem_)) return;
  // The cases differ in where they enter the chain of taking to air, playing in and playing out,
  // so a page that has already reached buffer A is not taken there again. When playIn returns true
  // there is no out transition to wait for, and playOut follows in the same call.
  switch (state_) {
    case kWorshipNothingPrepared:
      prepare();
      break;
    case kWorshipPreviewWaiting:
      if (takeToAir() && playIn()) playOut();
      break;
    case kWorshipPlayIn:
      if (playIn()) playOut();
      break;
    case kWorshipOnAir:
      playOut();
      break;
    default:
      break;
  }
  if (!engine_->runFlag()) state_ = kWorshipNothingPrepared;
  layOutAhead();
}

// Uses the wait before the next step to draw the page after the one in buffer B. The first swap
// brings in the spare buffer and the second puts the waiting page back, so takeToAir can later
// swap instead of laying out. Clearing ready first means an early return leaves no older page on
// offer.
void WorshipPlayout::layOutAhead() {
  ahead_.ready = false;
  ItemCopy next;
  if (state_ != kWorshipPreviewWaiting || !running() || !copyItem(nextItem_, &next) ||
      nextLine_ >= next.lineCount || !engine_->swapBufferB())
    return;
  ahead_.item = nextItem_;
  ahead_.firstLine = nextLine_;
  ahead_.nextLine = layoutPage(nextItem_, nextLine_, &next);
  const Pictures to = pictures();
  ahead_.preview.clear();
  if (to.preview && !to.size.isEmpty()) {
    ahead_.preview.resize(size_t(to.size.width()) * size_t(to.size.height()));
    scaleB(ahead_.preview.data(), to.size);
  }
  engine_->swapBufferB();
  ahead_.scheduleChanges = next.scheduleChanges;
  ahead_.ready = next.held;
}

// The exchange spends the page whether it matches or not, so it is used at most once. It must be
// for the wanted item and line, which SelectItem or GotoLine may have moved, and from unchanged
// schedule data; on false the caller lays the page out itself.
bool WorshipPlayout::takeAhead(int item, int firstLine) {
  const bool same = std::exchange(ahead_.ready, false) && ahead_.item == item && ahead_.firstLine == firstLine;
  {
    std::lock_guard lock(scheduleLock_);
    if (!same || ahead_.scheduleChanges != scheduleChanges_) return false;
  }
  return engine_->swapBufferB();
}

void WorshipPlayout::previewFromB() {
  const Pictures to = pictures();
  if (to.preview && !to.size.isEmpty()) scaleB(to.preview, to.size);
}

void WorshipPlayout::scaleB(uint32_t* into, QSize size) {
  const QSize out = engine_->outputSize();
  ResizeImage(into, {0, 0, size.width(), size.height()}, engine_->bufferB(),
              {0, 0, out.width(), out.height()}, kResizeHighQuality);
}

void WorshipPlayout::prepare() {
  ItemCopy item;
  const int next = layoutPage(currentItem_, firstLine_, &item);
  if (!item.held) return;  // removed since the step began: as if it had been before
  nextLine_ = next;
  // No page is prepared behind this one yet, so both counts describe it; playOut later moves
  // firstLine_ on by linesCurrent_.
  linesCurrent_ = linesNext_ = nextLine_ - firstLine_;
  previewFromB();
  if (nextLine_ >= item.lineCount) {
    if (!startsAgain(item.fields.kind)) ++nextItem_;
    nextLine_ = 0;
  }
  post(currentItem_, kWorshipNothingPrepared, 0);
  state_ = kWorshipPreviewWaiting;
}

bool WorshipPlayout::takeToAir() {
  const QSize out = engine_->outputSize();
  // Buffer B and the preview have to be copied out before the next page overwrites them below.
  std::memcpy(engine_->bufferA(), engine_->bufferB(), size_t(out.width()) * size_t(out.height()) * 4);
  const Pictures to = pictures();
  const size_t thumbnailBytes = size_t(to.size.width()) * size_t(to.size.height()) * 4;
  if (to.preview && to.program) std::memcpy(to.program, to.preview, thumbnailBytes);

  int32_t first = 0;
  ItemCopy next;
  if (copyItem(nextItem_, &next)) {
    if (nextLine_ < next.lineCount) {
      first = nextLine_;
      if (takeAhead(nextItem_, first)) {
        nextLine_ = ahead_.nextLine;
        if (to.preview && ahead_.preview.size() * 4 == thumbnailBytes)
          std::memcpy(to.preview, ahead_.preview.data(), thumbnailBytes);
        else
          previewFromB();
      } else {
        nextLine_ = layoutPage(nextItem_, first, &next);
        previewFromB();
      }
      linesNext_ = nextLine_ - first;
    }
  } else if (to.preview && nextItem_ >= 0) {  // beyond the schedule's end
    FillImage(kOpaqueBlack, to.preview, to.size.width(), to.size.height());
  }
  post(nextItem_, kWorshipPreviewWaiting, first);
  state_ = kWorshipPlayIn;
  return engine_->runFlag() && !engine_->quitFlag();
}

// Returns true when playOut should follow at once. Giving up early leaves state_ as it was, so
// that a later call can try the same page again.
bool WorshipPlayout::playIn() {
  if (!running()) return false;
  // The block is copied: the operator may change the item's effect while it runs.
  ItemCopy item;
  if (!copyItem(currentItem_, &item)) return false;
  const stPageEffect& effect = item.fields.effect;
  engine_->setMainFrameMode(kModeOutput);
  post(currentItem_, kWorshipPlayIn, 0);
  engine_->runEffect(effect, 0);
  state_ = kWorshipOnAir;
  engine_->setMainFrameMode(kModePlay);
  post(currentItem_, kWorshipHold, 0);
  // No transition without fade draws nothing going out: the page stays and the next one replaces it.
  return effect.outType == kNoTransition && effect.outFade == 0 && running();
}

void WorshipPlayout::playOut() {
  if (!running()) return;
  ItemCopy item;
  if (!copyItem(currentItem_, &item)) return;
  engine_->setMainFrameMode(kModeOutput);
  post(currentItem_, kWorshipOnAir, 0);
  engine_->runEffect(item.fields.effect, 2);
  engine_->setMainFrameMode(kModePlay);
  post(currentItem_, kWorshipOutDone, 0);

  // The step is the length of the page that just left, not the style's page length, since a page
  // may be short: a 5-line Bible item at 2 lines per page goes 0, 2, 4, then 4 + 1 = 5 reaches the
  // end and the next item begins at 0.
  firstLine_ += linesCurrent_;
  if (firstLine_ >= item.lineCount) {
    if (!startsAgain(item.fields.kind)) ++currentItem_;
    firstLine_ = 0;
  }
  if (inSchedule(currentItem_)) {
    state_ = kWorshipPreviewWaiting;
  } else {
    state_ = kWorshipFinished;
    engine_->postWorshipState(kWorshipFinished, 0);
  }
  ItemCopy next;
  if (copyItem(nextItem_, &next) && nextLine_ >= next.lineCount) {
    if (!startsAgain(next.fields.kind)) ++nextItem_;
    nextLine_ = 0;
  }
  linesCurrent_ = linesNext_;
}

int WorshipPlayout::collectPageLines(const stWorshipSettings& settings, const WorshipDef& item, int style,
                                     int firstLine, std::vector<stCharAttr>* text) {
  int line = firstLine;
  if (item.kind == kWorshipReading) {
    if (item.markerCount > 0) {
      const int parts = std::max(settings.styles[kWorshipReading].linesPerPage, 1);
      int role = kRoleLeader;
      int taken = 0;
      while (line < item.lineCount) {
        const int marker = markerAt(item, line);
        if (marker >= 0) role = item.markerValues[marker];
        const uint32_t colour = role >= 0 && role < kRoleCount ? settings.roleColors[role] : 0;
        appendLine(item, line, colour, text);
        ++line;
        if (markerAt(item, line) >= 0 && ++taken >= parts) break;
      }
      return line;
    }
    for (int n = 0; n < kLinesPerReadingWithoutParts && line < item.lineCount; ++n)
      appendLine(item, line++, 0, text);
    return line;
  }
  const int perPage = std::max(settings.styles[style].linesPerPage, 1);
  for (int n = 0; n < perPage && line < item.lineCount; ++n) {
    appendLine(item, line++, 0, text);
    // A page of a hymn or gospel song never runs into the next section.
    if (startsAgain(item.kind) && markerAt(item, line) >= 0) break;
  }
  return line;
}

int WorshipPlayout::LayoutWorshipPage(int itemIndex, int firstLine) {
  ItemCopy item;
  return layoutPage(itemIndex, firstLine, &item);
}

// Draws the page into buffer B and returns the line after it. If the item is gone it returns
// firstLine and leaves copy untouched, which is how prepare learns from held that nothing was
// drawn.
int WorshipPlayout::layoutPage(int itemIndex, int firstLine, ItemCopy* copy) {
  // What the page needs of the item and the settings is copied under the lock; the layout, the
  // background file and the drawing then take as long as they take without it.
  std::vector<stCharAttr> text;
  stWorshipStyle style{};
  QString background;
  int result = firstLine;
  {
    std::lock_guard lock(scheduleLock_);
    if (!data_.schedule || !data_.settings || itemIndex < 0 ||
        static_cast<size_t>(itemIndex) >= data_.schedule->size())
      return firstLine;
    const WorshipDef& item = *(*data_.schedule)[static_cast<size_t>(itemIndex)];
    const stWorshipSettings& settings = *data_.settings;
    const int s = worshipStyleIndex(settings, item.kind);
    const int kindStyle = item.kind >= 0 && item.kind < kWorshipKindCount ? item.kind : s;
    // The reference opens the item's first page, and its mode comes from the kind's own style even
    // when the page is set in another.
    if (settings.styles[kindStyle].referenceMode > 0 && firstLine == 0)
      AppendVerseReference(settings.styles[kindStyle].referenceMode, &item, &text);
    result = collectPageLines(settings, item, s, firstLine, &text);
    style = settings.styles[s];
    copy->fields = item;
    copy->lineCount = item.lineCount;
    copy->held = true;
    copy->scheduleChanges = scheduleChanges_;
    background = item.background;
  }
  float sx = 1, sy = 1;
  engine_->pixelAspect(&sx, &sy);

  const size_t n = text.size();
  std::vector<QPointF> positions;
  // Placement may shrink the fonts, so it has to come before shared characters are looked for and
  // rendered.
  placeWorshipPage(&text, &positions, style, engine_->outputSize(), sx, sy);

  drawBackground(copy->fields.hasBackground, background);

  // Characters of the same code and colour are rendered once and drawn again at every place.
  std::vector<int32_t> shared;
  FindSharedChars(text, &shared);
  std::vector<stImage> images(n, stImage{});
  QPainter* surface = engine_->surfaceB();
  for (size_t i = 0; i < n; ++i) {
    const int32_t code = text[i].code & 0xFFFF;
    if (code == 0x0D || code == 0x20 || code == 0) continue;
    const float x = float(positions[i].x());
    const float y = float(positions[i].y());
    // shared[i] is 0 for a character to render, else one more than the index of the image to
    // reuse: 3 points to images[2].
    if (shared[i] == 0) {
      RenderCharImage(&images[i], &text[i], &style.textParams, &style.layerSet, x, y, sx, sy,
                      surface);
      continue;
    }
    stImage box{};
    GetCharImageBox(x, y, &box, &text[i], &style.textParams, sx, sy);
    // The box borrows these pixels from images, which keeps them until they are freed after the
    // loop.
    box.pixels = images[static_cast<size_t>(shared[i] - 1)].pixels;
    if (box.pixels) DrawImageRecord(&box, surface);
  }
  for (stImage& image : images) freeImagePixels(image.pixels);
  return result;
}

// The reference takes on the format of the item's first character, so an item without text gets
// none. No lock is taken here; layoutPage calls it with scheduleLock_ held.
void WorshipPlayout::AppendVerseReference(int mode, const WorshipDef* item,
                                          std::vector<stCharAttr>* text) {
  if (item->characters.empty()) return;
  const QString reference = referenceText(mode, *item);
  for (const QChar c : reference) {
    stCharAttr ch = item->characters.front();
    ch.code = c.unicode();
    text->push_back(remeasured(ch));
  }
}

void WorshipPlayout::DrawWorshipBackground(const WorshipDef* item) {
  drawBackground(item->hasBackground, item->background);
}

// Stretches the picture over the full output without keeping its proportions. With no picture, or
// when loading or resizing fails, the buffer is cleared to transparent, which also wipes whatever
// an earlier page left in it.
void WorshipPlayout::drawBackground(int32_t hasBackground, const QString& path) {
  const QSize out = engine_->outputSize();
  uint32_t* b = engine_->bufferB();
  const size_t count = size_t(out.width()) * size_t(out.height());
  if (hasBackground) {
    const DecodedImage picture = LoadImageFile(path);
    if (!picture.isNull() &&
        ResizeImage(b, {0, 0, out.width(), out.height()}, picture.pixels.get(),
                    {0, 0, picture.width, picture.height}, 2)) {
      // The text is drawn over it by a premultiplied painter.
      premultiply(b, count);
      return;
    }
  }
  std::memset(b, 0, count * 4);
}

}  // namespace orvella
