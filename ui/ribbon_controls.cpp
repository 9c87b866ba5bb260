#include "ui/ribbon_controls.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include "platform/key_helpers.h"
#include "platform/key_stroke.h"

namespace orvella {

bool isKeypadPlayKey(const QKeyEvent& event) {
  const KeyStroke stroke = keyStrokeFromEvent(event);
  return stroke.vk && IsNumPadKey(stroke.vk, stroke.repeat, stroke.flags);
}

bool isEscapeOverride(const QEvent& event) {
  return event.type() == QEvent::ShortcutOverride &&
         static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

RibbonEdit::RibbonEdit(QWidget* parent) : QLineEdit(parent) {}

void RibbonEdit::showText(const QString& text) {
  if (hasFocus() || text == this->text()) return;
  setText(text);  // setText clears the modified flag: a shown value is not an entry
}

void RibbonEdit::commit() {
  setModified(false);
  if (commit_) commit_();
}

bool RibbonEdit::event(QEvent* event) {
  if (isEscapeOverride(*event)) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void RibbonEdit::keyPressEvent(QKeyEvent* event) {
  if (isKeypadPlayKey(*event)) {
    event->ignore();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    commit();
    event->accept();
    if (leave_) leave_();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    setModified(false);
    event->accept();
    if (leave_) leave_();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void RibbonEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup of our own (the completer, a context menu) takes the focus without ending the entry.
  if (event->reason() != Qt::PopupFocusReason && isModified()) commit();
}

namespace {

// The combo's own field, which must let the keypad through as well: keys reach it first. Out of
// the operator's hands, a name longer than the field ends in "..." and shows whole as its tip.
class ComboEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

  QString shownText() const {
    if (hasFocus()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip && shownText() != text()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
      return true;
    }
    return QLineEdit::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (isKeypadPlayKey(*event)) {
      event->ignore();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    const QString shown = shownText();
    if (shown == text()) {
      QLineEdit::paintEvent(event);
      return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

 private:
  // Where QLineEdit draws its text: the style's contents inside its own margin of two pixels.
  QRect textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
  }
};

}  // namespace

RibbonCombo::RibbonCombo(bool editable, QWidget* parent) : QComboBox(parent) {
  setEditable(editable);
  if (editable) setLineEdit(new ComboEdit(this));
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(24);
  // An item view's list rather than a menu's: the style sheet's colours reach its items.
  setItemDelegate(new QStyledItemDelegate(this));
  if (editable) {
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
  }
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (commit_) commit_();
  });
}

void RibbonCombo::showText(const QString& text) {
  if (isPopupOpen() || hasFocus()) return;
  // A name chosen from the list keeps the caret at its end: the field goes back to its start
  // once the operator has left it.
  if (currentText() != text) {
    const QSignalBlocker block(this);
    const int index = findText(text, Qt::MatchFixedString);
    if (index >= 0) setCurrentIndex(index);
    if (isEditable()) setEditText(text);
  }
  showStart();
}

void RibbonCombo::showIndex(int index) {
  if (isPopupOpen() || index == currentIndex()) return;
  const QSignalBlocker block(this);
  setCurrentIndex(index);
  showStart();
}

QString RibbonCombo::shownText() const {
  if (auto* edit = dynamic_cast<const ComboEdit*>(lineEdit())) return edit->shownText();
  return currentText();
}

void RibbonCombo::showStart() {
  // A shown text leaves the caret at its end, which scrolls a long name's start out of the field.
  if (isEditable()) lineEdit()->setCursorPosition(0);
}

void RibbonCombo::setPopupSize(int width, int height) {
  popupWidth_ = width;
  popupHeight_ = height;
}

void RibbonCombo::showPopup() {
  popupOpen_ = true;
  if (popupWidth_ > 0) view()->setMinimumWidth(popupWidth_);
  QComboBox::showPopup();
  if (popupHeight_ > 0) {
    QWidget* frame = view()->window();
    frame->resize(std::max(frame->width(), popupWidth_), popupHeight_);
  }
}

void RibbonCombo::hidePopup() {
  QComboBox::hidePopup();
  popupOpen_ = false;
}

bool RibbonCombo::event(QEvent* event) {
  if (isEditable() && isEscapeOverride(*event)) {
    event->accept();
    return true;
  }
  return QComboBox::event(event);
}

void RibbonCombo::keyPressEvent(QKeyEvent* event) {
  if (isKeypadPlayKey(*event)) {
    event->ignore();
    return;
  }
  // Enter ends an entry of any text, in the list or not. The combo has the focus for its field
  // and takes Enter itself: handed on, the field would also report a text of the list as a
  // choice, a second entry.
  if (isEditable() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->accept();
    const int listed = findText(currentText(), Qt::MatchFixedString);
    if (listed >= 0 && listed != currentIndex()) {
      // Leaving the field later finds the entry shown already and reports nothing.
      const QSignalBlocker block(this);
      setCurrentIndex(listed);
    }
    if (commit_) commit_();
    if (leave_) leave_();
    return;
  }
  if (isEditable() && event->key() == Qt::Key_Escape) {
    event->accept();
    if (leave_) leave_();
    return;
  }
  QComboBox::keyPressEvent(event);
}

RibbonSlider::RibbonSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // Only the operator's moves reach here: showValue blocks the signal.
  connect(this, &QSlider::valueChanged, this, [this](int) {
    if (commit_) commit_();
  });
}

void RibbonSlider::showValue(int value) {
  if (isSliderDown() || value == this->value()) return;
  const QSignalBlocker block(this);
  setValue(value);
}

}  // namespace orvella
