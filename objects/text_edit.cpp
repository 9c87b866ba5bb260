// Editing a text in place: the caret and the selection, keys and typed characters, the mouse,
// input-method composition, and the end of editing.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "objects/text_chars.h"
#include "objects/text_object.h"
#include "objects/text_services.h"
#include "platform/virtual_keys.h"
#include "render/render_math.h"

using orvella::CaretMove;
using orvella::EditStop;
using orvella::RectI;

namespace {

using orvella::text::isReturn;
using orvella::text::kReturn;
using orvella::text::unitOf;

constexpr char16_t kIdeographicSpace = 0x3000;
constexpr float kPointsToPixels = 1.3333f;
constexpr int32_t kCaretWidth = 2;
constexpr int32_t kCaretDrop = 8;  // a new text's caret reaches this far below the click

// Caret coordinates come from stored positions and the page's origin: their sums saturate at the
// int32 range instead of wrapping.
int32_t addClamped(int32_t a, int32_t b) {
  // The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483647 + 10 gives
  // 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// The one text being edited.
CLMXObjectText* gEditing = nullptr;

float ascentOf(const stCharAttr& ch) {
  return static_cast<float>(orvella::fontSizeMetric(ch.font.desc.pointSize).ascent);
}

}  // namespace

CLMXObjectText* CLMXObjectText::editingObject() { return gEditing; }

bool CLMXObjectText::IsEditing() const { return gEditing == this; }

EditStop CLMXObjectText::StopEditing() {
  return IsEditing() ? EndEditing() : EditStop::NotEditing;
}

// Refuses while another text is being edited; for the text already in editing it starts over with
// no selection. An empty text gets a zero-size box placed from the click.
bool CLMXObjectText::BeginEditing(int32_t x, int32_t y, bool atStart, orvella::TextEditHost* host) {
  if (gEditing && gEditing != this) return false;
  gEditing = this;
  host_ = host;
  selStart_ = selEnd_ = -1;
  dragging_ = 0;
  highlight_.clear();
  dropEditorImage();
  // A layout counts as current when it has one position more than there are characters, the last
  // being the pen position after the final one. The hit test below needs it.
  if (positions_.size() != chars_.size() + 1) LayoutText();
  orvella::EditorContext* ctx = editor();
  if (chars_.empty()) {
    const stFontAttr format = currentFormat();
    if (ctx) ctx->selectionAttributes().font = format;
    const int32_t h = RoundToInt(zoomFactor_ * kPointsToPixels * static_cast<float>(format.desc.pointSize));
    // The caret's bottom lands kCaretDrop below the click: with y = 200 and h = 64 the top is 144
    // and the bottom 208.
    const int32_t caretTop = y + kCaretDrop - h;
    const QPoint s = scrollOffset();
    const QPoint o = page_ ? page_->origin() : QPoint();
    const int32_t left = x + s.x() - o.x();
    const int32_t top = caretTop + s.y() - o.y();
    displayRect_ = {left, top, left, top};
    // The anchor is the baseline, one zoomed ascent below the top. LayoutText subtracts the same
    // ascent for an empty text, so a later layout gives the same box.
    displayAnchor_ = QPointF(left, static_cast<float>(top) +
                                       static_cast<float>(orvella::fontSizeMetric(format.desc.pointSize).ascent) *
                                           zoomFactor_);
    UpdateLogicalRect(false);
    caret_ = 0;
  } else {
    // Rotated text starts at 0 because CharIndexFromPoint tests against the unrotated lines.
    caret_ = (!atStart && rotation_ == 0) ? CharIndexFromPoint(x, y) : 0;
  }
  showCaret();
  if (ctx) ctx->setToolMode(orvella::kToolTextEditing);
  return true;
}

EditStop CLMXObjectText::EndEditing() {
  if (!IsEditing()) return EditStop::NotEditing;
  // A composition still open is taken as it stands.
  inputFlags_ &= ~1u;
  compLength_ = 0;
  // Cleared before the rest, so the work below runs as for a text not being edited; UpdateCaret
  // does nothing from here on.
  gEditing = nullptr;
  selStart_ = selEnd_ = -1;
  bool removed = false;
  // Trailing returns go, but the loop stops at one character: two letters and two returns become
  // the two letters, two returns alone become one.
  while (chars_.size() > 1 && isReturn(chars_.back())) {
    eraseRange(static_cast<int>(chars_.size()) - 1, static_cast<int>(chars_.size()));
    removed = true;
  }
  refreshHighlight();
  if (removed) LayoutText();
  UpdateLogicalRect(false);
  ComputeHandles();
  caretVisible_ = false;
  caretRect_ = {};
  caret_ = std::min(caret_, static_cast<int>(chars_.size()));
  host_ = nullptr;
  UpdateTextString();
  if (orvella::EditorContext* ctx = editor()) ctx->setToolMode(orvella::kToolSelect);
  const bool blank = std::all_of(chars_.begin(), chars_.end(), orvella::text::isBlank);
  return blank ? EditStop::Remove : EditStop::Stopped;
}

// Caret -----------------------------------------------------------------------------------------

void CLMXObjectText::setCaret(int index) {
  caret_ = std::clamp(index, 0, static_cast<int>(chars_.size()));
  showCaret();
}

// The selection runs from start up to but not including end. An empty, reversed or out-of-range
// request clears it to -1, -1, which is why callers clear it by passing -1.
void CLMXObjectText::setSelection(int start, int end) {
  const int n = static_cast<int>(chars_.size());
  if (start >= 0 && start < end && end <= n) {
    selStart_ = start;
    selEnd_ = end;
  } else {
    selStart_ = selEnd_ = -1;
  }
  refreshHighlight();
}

void CLMXObjectText::showCaret() { UpdateCaret(caret_); }

// Gives the caret's top left corner with the page origin added but the scroll offset not yet taken
// off; UpdateCaret and EnsureCaretVisible subtract it. Without a current layout the corner of the
// box is used.
QPoint CLMXObjectText::GetCaretPoint(int index) const {
  const QPoint o = page_ ? page_->origin() : QPoint();
  const size_t n = chars_.size();
  if (n == 0 || positions_.size() != n + 1) {
    return QPoint(addClamped(displayRect_.l, o.x()), addClamped(displayRect_.t, o.y()));
  }
  const size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(n)));
  float x, y;
  if (i == n) {
    const stCharAttr& last = chars_[n - 1];
    x = static_cast<float>(positions_[n].x());
    y = static_cast<float>(positions_[n].y()) +
        (static_cast<float>(last.originY) - ascentOf(last)) * zoomFactor_;
  } else if (orvella::text::isBlank(chars_[i])) {
    x = static_cast<float>(positions_[i].x());
    y = static_cast<float>(positions_[i].y());
  } else {
    x = static_cast<float>(positions_[i].x()) - static_cast<float>(chars_[i].originX) * zoomFactor_;
    // The caret takes its top from the character before it, as GetCaretRect takes its size, so
    // between a 20 point and a 40 point character it fits the first. After a return that neighbour
    // is on the line above, so the character at the index is used.
    const size_t r = (i == 0 || isReturn(chars_[i - 1])) ? i : i - 1;
    y = static_cast<float>(positions_[r].y()) +
        (static_cast<float>(chars_[r].originY) - ascentOf(chars_[r])) * zoomFactor_;
  }
  return QPoint(addClamped(RoundToInt(x), o.x()), addClamped(RoundToInt(y), o.y()));
}

RectI CLMXObjectText::GetCaretRect(int index) const {
  const int n = static_cast<int>(chars_.size());
  index = std::clamp(index, 0, n);
  int32_t size;
  if (n == 0) {
    orvella::EditorContext* ctx = editor();
    size = ctx ? ctx->selectionAttributes().font.desc.pointSize : currentFormat().desc.pointSize;
  } else if (index == 0) {
    size = chars_[0].font.desc.pointSize;
  } else if (isReturn(chars_[static_cast<size_t>(index - 1)]) && index < n) {
    // After a return the caret stands on the next line, whose first character sets the size. When
    // the return ends the text, its own size is used.
    size = chars_[static_cast<size_t>(index)].font.desc.pointSize;
  } else {
    size = chars_[static_cast<size_t>(index - 1)].font.desc.pointSize;
  }
  const QPoint p = GetCaretPoint(index);
  const int32_t h = RoundToInt(zoomFactor_ * kPointsToPixels * static_cast<float>(size));
  return {p.x(), p.y(), addClamped(p.x(), kCaretWidth), addClamped(p.y(), h)};
}

void CLMXObjectText::UpdateCaret(int index) {
  if (!IsEditing()) return;
  const QPoint s = scrollOffset();
  caretRect_ = GetCaretRect(index).translated(-s.x(), -s.y());
  caretVisible_ = !page_ || orvella::intersects(caretRect_, page_->pageRect());
}

// The result tells the caller that the view has moved and the whole page needs repainting. Edits
// pass redraw as false since repaintAfterEdit invalidates afterwards; caret moves pass true.
bool CLMXObjectText::EnsureCaretVisible(bool redraw) {
  if (!host_ || !host_->isScrollingPage()) return false;
  const QPoint s = scrollOffset();
  const bool scrolled = host_->scrollToRect(GetCaretRect(caret_).translated(-s.x(), -s.y()));
  if (scrolled && redraw && page_) {
    host_->renderWithout(nullptr);
    page_->invalidate(page_->pageRect());
  }
  if (scrolled) showCaret();
  return scrolled;
}

int CLMXObjectText::lineOf(int index) const {
  const int n = static_cast<int>(chars_.size());
  if (lines_.empty()) return 0;
  // A final return has an empty line after it with no entry in lines_; it is numbered
  // lines_.size(). For two letters and a return, lines_ holds one line and lineOf(3) gives 1.
  if (index >= n) return isReturn(chars_.back()) ? static_cast<int>(lines_.size()) : static_cast<int>(lines_.size()) - 1;
  for (size_t l = 0; l < lines_.size(); ++l) {
    if (index >= lines_[l].first && index <= lines_[l].last) return static_cast<int>(l);
  }
  return static_cast<int>(lines_.size()) - 1;
}

int CLMXObjectText::CharIndexFromPoint(int32_t x, int32_t y) const {
  const int n = static_cast<int>(chars_.size());
  if (n == 0 || positions_.size() != chars_.size() + 1) return n;
  const QPoint o = page_ ? page_->origin() : QPoint();
  const QPoint s = scrollOffset();
  const float dx = static_cast<float>(x - o.x() + s.x());
  const float dy = static_cast<float>(y - o.y() + s.y());
  if (dy < static_cast<float>(displayRect_.t)) return 0;
  float top = static_cast<float>(displayRect_.t);
  for (const orvella::TextLine& line : lines_) {
    const float bottom = top + line.height;
    if (dy < bottom) {
      const auto penX = [this](int j) { return static_cast<float>(positions_[static_cast<size_t>(j)].x()); };
      const auto boxW = [this](int j) {
        return static_cast<float>(chars_[static_cast<size_t>(j)].boxWidth) * zoomFactor_;
      };
      if (dx < penX(line.first)) return line.first;
      const float right = penX(line.last) + boxW(line.last);
      // Right of a line the caret goes before its last character, since the index after it already
      // belongs to the next line. Where that character ends the text, n is returned.
      if (dx >= right) return line.last == n - 1 ? n : line.last;
      for (int j = line.first; j <= line.last; ++j) {
        const float next = j < line.last ? penX(j + 1) : right;
        // The character's middle decides: with a pen at 100 and a box 20 wide, 110 still gives j
        // and 111 gives j + 1. Letter spacing counts with the character on its left.
        if (dx < next || j == line.last) return dx > penX(j) + boxW(j) / 2 ? j + 1 : j;
      }
      return line.last;
    }
    top = bottom;
  }
  return n;
}

void CLMXObjectText::MoveCaret(CaretMove direction) {
  const int n = static_cast<int>(chars_.size());
  anchorIndex_ = caret_;
  switch (direction) {
    case CaretMove::Right:
      if (caret_ < n) ++caret_;
      break;
    case CaretMove::Left:
      if (caret_ > 0) --caret_;
      break;
    case CaretMove::End: {
      int j = caret_;
      while (j < n && !isReturn(chars_[static_cast<size_t>(j)])) ++j;
      caret_ = j;
      break;
    }
    case CaretMove::Home: {
      // The search begins before the caret, so Home at a line start stays there. With a, b,
      // return, c, d and the caret at 4 it stops on the return at 2 and gives 3.
      int j = caret_ - 1;
      while (j >= 0 && !isReturn(chars_[static_cast<size_t>(j)])) --j;
      caret_ = j + 1;
      break;
    }
    case CaretMove::Up:
    case CaretMove::Down: {
      if (lines_.empty()) break;
      const int lineCount = static_cast<int>(lines_.size());
      const int target = lineOf(caret_) + (direction == CaretMove::Up ? -1 : 1);
      const bool trailingLine = n > 0 && isReturn(chars_.back());
      if (target < 0 || target > lineCount || (target == lineCount && !trailingLine)) break;
      std::vector<int> candidates;
      if (target < lineCount) {
        for (int j = lines_[static_cast<size_t>(target)].first; j <= lines_[static_cast<size_t>(target)].last; ++j) {
          candidates.push_back(j);
        }
        // Without a final return the end of the text lies on the last line; unless it is offered
        // too, Down could not get behind the last character.
        if (direction == CaretMove::Down && lines_[static_cast<size_t>(target)].last == n - 1 &&
            !trailingLine) {
          candidates.push_back(n);
        }
      } else {
        candidates.push_back(n);
      }
      // Measured before the loop, which changes caret_ as it finds nearer candidates. On equal
      // distance the earlier index wins.
      const int cx = GetCaretPoint(caret_).x();
      int best = 100000;
      for (int j : candidates) {
        const int d = std::abs(GetCaretPoint(j).x() - cx);
        if (d < best) {
          best = d;
          caret_ = j;
        }
      }
      break;
    }
  }
}

// Must follow MoveCaret, which sets anchorIndex_ to the caret's old place. The end of the
// selection that was there moves along: with 2 to 5 selected and the caret going from 5 to 4, 2 to
// 4 remains.
void CLMXObjectText::ExtendSelection(CaretMove /*direction*/, bool shift) {
  if (!shift) {
    if (selStart_ != -1) setSelection(-1, -1);
    return;
  }
  int start = selStart_, end = selEnd_;
  if (!hasSelection()) {
    start = std::min(anchorIndex_, caret_);
    end = std::max(anchorIndex_, caret_);
  } else if (anchorIndex_ == selStart_) {
    start = caret_;
  } else if (anchorIndex_ == selEnd_) {
    end = caret_;
  }
  // One end may cross the other: 4 to 5 selected, then Home from 5 to 0, gives 0 to 4. If both
  // ends meet, setSelection clears the selection.
  setSelection(std::min(start, end), std::max(start, end));
}

// Changing the characters -----------------------------------------------------------------------

stCharAttr CLMXObjectText::typedRecord(char16_t code) const {
  stCharAttr ch = orvella::blankCharAttr();
  ch.code = code;
  orvella::EditorContext* ctx = editor();
  const stAttribute* selection = ctx ? &ctx->selectionAttributes() : nullptr;
  const bool symbol = selection && orvella::isSymbolFace(orvella::faceName(selection->font.desc));
  // The editor's selected font counts only when it is a symbol face; other typing takes the
  // default format. The colour does follow the selection's fill layer.
  ch.font = symbol ? selection->font : currentFormat();
  ch.color = selection ? selection->layerSet.layers[stLayerSet::kFill].color
                       : layers_.layers[stLayerSet::kFill].color;
  ch.blink = 0;
  measure(ch);
  return ch;
}

// The rectangle in before must be taken ahead of the edit: joined with the present one it also
// covers the place the text has left. After a scroll the whole page is invalidated.
void CLMXObjectText::repaintAfterEdit(const RectI& before, bool scrolled) {
  if (!page_) return;
  if (host_) host_->renderWithout(this);
  Redraw(page_->drawingSurface());
  showCaret();
  page_->invalidate(scrolled ? page_->pageRect() : orvella::unite(before, GetUpdateRect()));
}

void CLMXObjectText::deleteSelection() {
  if (hasSelection()) DeleteChars(selStart_);
}

void CLMXObjectText::DeleteChars(int first) {
  int last = caret_;
  if (hasSelection()) {
    first = selStart_;
    last = selEnd_;
  }
  first = std::clamp(first, 0, static_cast<int>(chars_.size()));
  last = std::clamp(last, first, static_cast<int>(chars_.size()));
  if (first == last) return;
  const RectI before = GetUpdateRect();
  // Set after the first GetUpdateRect, which empties extraUpdate_; the old box is then still there
  // for the call in repaintAfterEdit.
  extraUpdate_ = orvella::unite(extraUpdate_, displayRect_);
  eraseRange(first, last);
  selStart_ = selEnd_ = -1;
  refreshHighlight();
  // The caret must be right before relayout, which shows it, and before EnsureCaretVisible, which
  // scrolls to it.
  caret_ = first;
  relayout();
  repaintAfterEdit(before, EnsureCaretVisible(false));
  UpdateTextString();
}

void CLMXObjectText::OnKeyDown(int vk, bool shift) {
  if (isComposing()) return;
  const int n = static_cast<int>(chars_.size());
  CaretMove move;
  switch (vk) {
    case VK_BACK:
      if (hasSelection()) {
        deleteSelection();
      } else if (caret_ > 0) {
        DeleteChars(caret_ - 1);
      }
      return;
    case VK_DELETE:
      if (hasSelection()) {
        deleteSelection();
      } else if (caret_ < n) {
        // DeleteChars erases up to the caret, so the caret steps over the character first: from 3
        // it goes to 4, 3 to 4 is erased, and the caret is back at 3.
        ++caret_;
        DeleteChars(caret_ - 1);
      }
      return;
    case VK_END: move = CaretMove::End; break;
    case VK_HOME: move = CaretMove::Home; break;
    case VK_LEFT: move = CaretMove::Left; break;
    case VK_UP: move = CaretMove::Up; break;
    case VK_RIGHT: move = CaretMove::Right; break;
    case VK_DOWN: move = CaretMove::Down; break;
    default: return;
  }
  MoveCaret(move);
  EnsureCaretVisible(true);
  showCaret();
  if (!chars_.empty()) PostCharToFrame(chars_[static_cast<size_t>(std::max(0, caret_ - 1))]);
  ExtendSelection(move, shift);
}

void CLMXObjectText::OnChar(char16_t ch) {
  deleteSelection();
  // Other control characters (Tab, Escape, Ctrl+letter) are no text.
  if (ch == 8 || (ch < 0x20 && ch != kReturn)) return;
  InsertString(QString(QChar(ch)));
}

bool CLMXObjectText::SetTextString(const QString& text) {
  if (text.isEmpty() || IsEditing()) return false;
  std::vector<stCharAttr> records;
  records.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) records.push_back(typedRecord(c.unicode()));
  SetCharacters(records, static_cast<float>(anchor_.x()), static_cast<float>(anchor_.y()));
  UpdateTextString();
  return true;
}

void CLMXObjectText::InsertString(const QString& text) {
  if (!IsEditing() || text.isEmpty()) return;
  deleteSelection();
  const RectI before = GetUpdateRect();
  std::vector<stCharAttr> records;
  records.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) records.push_back(typedRecord(c.unicode()));
  insertAt(caret_, records);
  caret_ += static_cast<int>(records.size());
  relayout();
  UpdateTextString();
  selStart_ = selEnd_ = -1;
  repaintAfterEdit(before, EnsureCaretVisible(false));
}

void CLMXObjectText::InsertSymbol(char16_t character, int32_t symbolCommand) {
  deleteSelection();
  showCaret();
  stCharAttr ch = typedRecord(character);
  ch.font = currentFormat();
  stFontDesc desc = ch.font.desc;
  SetSymbolFont(desc, symbolCommand);
  ch.font.desc = desc;
  // typedRecord measured the character before its font was replaced, so it is measured again.
  measure(ch);
  caret_ = std::clamp(caret_, 0, static_cast<int>(chars_.size()));
  insertAt(caret_, {ch});
  ++caret_;
  relayout();
  UpdateTextString();
}

// Mouse -----------------------------------------------------------------------------------------

EditStop CLMXObjectText::OnPress(int32_t x, int32_t y) {
  if (!IsEditing()) return EditStop::NotEditing;
  selStart_ = selEnd_ = -1;
  dragging_ = 1;
  refreshHighlight();
  const QPoint o = page_ ? page_->origin() : QPoint();
  const QPoint s = scrollOffset();
  // A press outside the box ends the editing, and its result goes back to the owner. The
  // NotEditing returned further down means that this press did not end it.
  if (!displayRect_.contains(x - o.x() + s.x(), y - o.y() + s.y())) return EndEditing();
  if (!isComposing()) {
    anchorIndex_ = CharIndexFromPoint(x, y);
    if (anchorIndex_ != caret_) setCaret(anchorIndex_);
  }
  return EditStop::NotEditing;
}

void CLMXObjectText::OnDragSelect(bool leftButton, int32_t x, int32_t y) {
  if (!leftButton || dragging_ == 0 || isComposing()) return;
  const int i = CharIndexFromPoint(x, y);
  if (anchorIndex_ == caret_ || anchorIndex_ == -1) {
    if (selStart_ != -1) setSelection(-1, -1);
    setCaret(i);
    return;
  }
  const int start = std::min(anchorIndex_, i);
  const int end = std::max(anchorIndex_, i);
  if (start != selStart_ || end != selEnd_) {
    // EnsureCaretVisible scrolls to caret_, so the caret has to move first.
    caret_ = i;
    EnsureCaretVisible(true);
    setSelection(start, end);
  }
  setCaret(i);
}

void CLMXObjectText::OnRelease() {
  anchorIndex_ = -1;
  dragging_ = 0;
}

void CLMXObjectText::OnFocusGained() { showCaret(); }

// Input-method composition ----------------------------------------------------------------------

void CLMXObjectText::OnCompositionStart() {
  // Composed text replaces the selection, as typing does.
  deleteSelection();
  // Bit 0 marks a composition as open until OnCompositionEnd or EndEditing clears it. The deletion
  // above comes first because it moves the caret, which becomes the composition's start.
  inputFlags_ |= 1u;
  compLength_ = 0;
  compStart_ = caret_;
}

// Swaps the compLength_ characters at compStart_ for the new text and leaves compLength_ at 0; the
// callers set the caret, and the length if the composition goes on. With a start of 4 and a length
// of 2, 4 to 6 is erased.
void CLMXObjectText::replaceComposition(const QString& text) {
  std::vector<stCharAttr> records;
  for (QChar c : text) records.push_back(typedRecord(c.unicode()));
  compStart_ = std::clamp(compStart_, 0, static_cast<int>(chars_.size()));
  eraseRange(compStart_, compStart_ + compLength_);
  insertAt(compStart_, records);
  compLength_ = 0;
  relayout();
  UpdateTextString();
}

void CLMXObjectText::OnImeComposition(const QString& text, int cursor) {
  if (!IsEditing()) return;
  if (!isComposing()) OnCompositionStart();
  const RectI before = GetUpdateRect();
  replaceComposition(text);
  compLength_ = static_cast<int>(text.size());
  caret_ = compStart_ + std::clamp(cursor, 0, compLength_);
  repaintAfterEdit(before, EnsureCaretVisible(false));
}

void CLMXObjectText::OnImeResult(const QString& text) {
  if (!IsEditing()) return;
  QString result = text;
  // A single ideographic space is kept as typed; only one that ends a longer result is dropped.
  if (result.size() > 1 && result.back() == QChar(kIdeographicSpace)) result.chop(1);
  if (!isComposing()) {
    compStart_ = caret_;
    compLength_ = 0;
  }
  const RectI before = GetUpdateRect();
  replaceComposition(result);
  caret_ = compStart_ + static_cast<int>(result.size());
  // Further composition text goes in behind the committed one, and a length of 0 keeps
  // OnCompositionEnd from taking the result away.
  compStart_ = caret_;
  compLength_ = 0;
  repaintAfterEdit(before, EnsureCaretVisible(false));
}

void CLMXObjectText::OnCompositionEnd() {
  // A composition cancelled without a result takes its characters away again.
  if (compLength_ > 0) {
    const RectI before = GetUpdateRect();
    replaceComposition(QString());
    caret_ = compStart_;
    repaintAfterEdit(before, false);
  }
  inputFlags_ &= ~1u;
  showCaret();
}
