/*
 * Edits a date and time in place, with six numbers in values_ as the truth and the text rebuilt
 * from them. The mask is cut into fields, each tied to one of the numbers. Typing, arrow keys, the
 * wheel and the small scroll bar each build a candidate set of values, which must pass valid()
 * before apply() stores it, rewrites the text and signals a change. A refused candidate leaves
 * value and text as they were.
 */
#include "ui/date_time_edit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

namespace orvella {

namespace {

struct Range { int lo; int hi; };
// Indexed by part, in the order partOfLetter returns. The day limit is coarse; valid() checks the
// real length of the month.
constexpr std::array<Range, 6> kRanges{{{1900, 9990}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}}};

// Case matters: M is the month and m the minute. Any other character is literal text in the mask.
int partOfLetter(QChar c) {
  switch (c.unicode()) {
    case 'Y': return 0;
    case 'M': return 1;
    case 'D': return 2;
    case 'h': return 3;
    case 'm': return 4;
    case 's': return 5;
    default: return -1;
  }
}

constexpr int kSpinMiddle = 50;

}  // namespace

VDateTimeEdit::VDateTimeEdit(QWidget* parent, const QString& mask) : QLineEdit(parent) {
  // The edit never inserts or removes text; only this class rewrites it.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  spin_ = new QScrollBar(Qt::Vertical, this);
  spin_->setRange(0, 2 * kSpinMiddle);
  spin_->setValue(kSpinMiddle);
  // Clicking the arrows must not take the focus away from the edit.
  spin_->setFocusPolicy(Qt::NoFocus);
  connect(spin_, &QScrollBar::actionTriggered, this, &VDateTimeEdit::onSpinAction);
  const QDateTime now = QDateTime::currentDateTime();
  // Has to be filled before setMask, which formats these values into the text.
  values_ = {now.date().year(), now.date().month(), now.date().day(),
             now.time().hour(), now.time().minute(), now.time().second()};
  setMask(mask);
}

// Each run of one mask letter becomes a field: "YYYY-MM-DD" gives the year at 0 with width 4, the
// month at 5 and the day at 8, both with width 2. Parts without a field keep their value unseen.
void VDateTimeEdit::setMask(const QString& mask) {
  mask_ = mask;
  fields_.clear();
  for (int i = 0; i < mask_.size();) {
    const int part = partOfLetter(mask_[i]);
    int j = i + 1;
    while (j < mask_.size() && mask_[j] == mask_[i]) ++j;
    if (part >= 0) fields_.push_back({static_cast<Part>(part), i, j - i});
    i = j;
  }
  const int pos = cursorPosition();
  setText(format(values_));
  setCursorPosition(std::min(pos, static_cast<int>(text().size())));
}

bool VDateTimeEdit::valid(const Values& v) {
  for (int p = 0; p < kPartCount; ++p) {
    if (v[p] < kRanges[p].lo || v[p] > kRanges[p].hi) return false;
  }
  return QDate::isValid(v[kYear], v[kMonth], v[kDay]) &&
         QTime::isValid(v[kHour], v[kMinute], v[kSecond]);
}

QString VDateTimeEdit::format(const Values& v) const {
  QString out = mask_;
  // Fields are replaced from the right, so a wider number never shifts a field still to come.
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it) {
    const Range r = kRanges[it->part];
    const int value = std::clamp(v[it->part], r.lo, r.hi);
    out.replace(it->start, it->width, QStringLiteral("%1").arg(value, it->width, 10, QLatin1Char('0')));
  }
  return out;
}

// Starts from the current values, so parts the mask does not show survive. Each number is clamped
// to its range first, so month 13 becomes 12, but a day that its month lacks, such as 31 April,
// fails the whole parse. *out is written only on success.
bool VDateTimeEdit::parse(const QString& text, Values* out) const {
  Values v = values_;
  for (const Field& f : fields_) {
    if (f.start + f.width > text.size()) return false;
    const QString digits = text.mid(f.start, f.width);
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok) return false;
    const Range r = kRanges[f.part];
    v[f.part] = std::clamp(value, r.lo, r.hi);
  }
  if (!valid(v)) return false;
  *out = v;
  return true;
}

// A position on a separator or at the end belongs to the nearest field on its left, so in
// "YYYY-MM-DD" position 4 means the year and 10 the day. This relies on fields_ running from left
// to right. Null comes back when no field lies at or before the position.
const VDateTimeEdit::Field* VDateTimeEdit::fieldAt(int pos) const {
  const Field* left = nullptr;
  for (const Field& f : fields_) {
    if (pos >= f.start && pos < f.start + f.width) return &f;
    if (f.start + f.width <= pos) left = &f;
  }
  return left;
}

bool VDateTimeEdit::isSeparator(int pos) const {
  for (const Field& f : fields_) {
    if (pos >= f.start && pos < f.start + f.width) return false;
  }
  return true;
}

// Expects values that have passed valid(). setText moves the cursor and drops the selection, so
// both are read beforehand and put back. The signal goes out last, when dateTime() and the text
// already agree, and only for a real change.
void VDateTimeEdit::apply(const Values& v) {
  const bool changed = v != values_;
  values_ = v;
  const int pos = cursorPosition();
  const int selStart = selectionStart();
  const int selLength = selectedText().size();
  setText(format(values_));
  if (selStart >= 0 && selLength > 0) {
    setSelection(selStart, selLength);
  } else {
    setCursorPosition(pos);
  }
  if (changed) emit dateTimeChanged(dateTime());
}

bool VDateTimeEdit::setDateTime(const QDateTime& value) {
  Values v = {value.date().year(), value.date().month(), value.date().day(),
              value.time().hour(), value.time().minute(), value.time().second()};
  // Clamping can itself make a date impossible: 29 February 1896 moves to 1900, which is not a
  // leap year, and is refused by the check below.
  for (int p = 0; p < kPartCount; ++p) v[p] = std::clamp(v[p], kRanges[p].lo, kRanges[p].hi);
  if (!value.isValid() || !valid(v)) return false;
  apply(v);
  return true;
}

QDateTime VDateTimeEdit::dateTime() const {
  return QDateTime(QDate(values_[kYear], values_[kMonth], values_[kDay]),
                   QTime(values_[kHour], values_[kMinute], values_[kSecond]));
}

// Steps neither wrap nor carry: minute 59 stays at 59, and 31 January cannot step to February.
bool VDateTimeEdit::stepField(int delta) {
  const Field* f = fieldAt(cursorPosition());
  if (f == nullptr) return false;
  Values v = values_;
  v[f->part] += delta;
  if (!valid(v)) return false;
  apply(v);
  return true;
}

// Overtypes the digit under the cursor. With hour 19 and the cursor on the 1, typing 2 reads as 29
// and is clamped to 23. The cursor moves on past any separators even if the character was refused,
// so typing a separator just steps over it.
void VDateTimeEdit::typeCharacter(QChar c) {
  int pos = cursorPosition();
  const int length = static_cast<int>(text().size());
  if (pos >= length) return;
  // isDigit also accepts the digits of other scripts, hence the ASCII test.
  if (c.isDigit() && c.unicode() < 128 && !isSeparator(pos) && text()[pos] != c) {
    QString typed = text();
    typed[pos] = c;
    Values v;
    if (parse(typed, &v)) apply(v);
  }
  ++pos;
  while (pos < length && isSeparator(pos)) ++pos;
  setCursorPosition(pos);
}

void VDateTimeEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      stepField(+1);
      event->accept();
      return;
    case Qt::Key_Down:
      stepField(-1);
      event->accept();
      return;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      event->accept();
      return;
    case Qt::Key_Backspace:
      // Only moves the cursor; removing a character would shift the fields off their mask
      // positions.
      setCursorPosition(std::max(0, cursorPosition() - 1));
      event->accept();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      QLineEdit::keyPressEvent(event);
      return;
    default:
      break;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString typed = event->text();
  // Key combinations may carry printable text too, and must not be taken as typing.
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!command && !typed.isEmpty() && typed[0].isPrint()) {
    typeCharacter(typed[0]);
    event->accept();
    return;
  }
  // Paste, cut, undo and the rest would change the text behind the value's back.
  event->accept();
}

// Composed text is swallowed, as it would enter the line without passing through parse().
void VDateTimeEdit::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

void VDateTimeEdit::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  // One step per event, however large the delta, on the field at the text cursor rather than under
  // the mouse.
  if (dy > 0) stepField(+1);
  if (dy < 0) stepField(-1);
  event->accept();
}

void VDateTimeEdit::onSpinAction(int action) {
  // The bar's upper arrow steps up, as a spin control's does.
  if (action == QAbstractSlider::SliderSingleStepSub) stepField(+1);
  if (action == QAbstractSlider::SliderSingleStepAdd) stepField(-1);
  // The bar has no position of its own: keep its thumb in the middle so both arrows stay live.
  spin_->setSliderPosition(kSpinMiddle);
}

void VDateTimeEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  spin_->setGeometry(width() - w, 0, w, height());
  // Keeps the text clear of the bar, which lies on top of the edit's right end.
  setTextMargins(0, 0, w, 0);
}

}  // namespace orvella
