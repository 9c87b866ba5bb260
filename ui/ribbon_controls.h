#pragma once

// The ribbon's value controls. Each fires its command only on the operator's own entry: Enter
// or leaving a changed edit, a list choice of a combo, a slider moved by the operator. Showing a
// value from the program fires nothing. Keypad keys pass through to the window, so the play
// keys work while a field has the focus. Enter and Esc end the operator's work in a text field
// and hand the keyboard back (`setLeave`); Esc drops what was typed.

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace orvella {

using FieldCommit = std::function<void()>;

class RibbonEdit : public QLineEdit {
 public:
  explicit RibbonEdit(QWidget* parent = nullptr);
  void setCommit(FieldCommit commit) { commit_ = std::move(commit); }
  void setLeave(FieldCommit leave) { leave_ = std::move(leave); }
  // Shows a value without firing; ignored while the operator is typing here.
  void showText(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void commit();
  FieldCommit commit_;
  FieldCommit leave_;
};

class RibbonCombo : public QComboBox {
 public:
  explicit RibbonCombo(bool editable, QWidget* parent = nullptr);
  void setCommit(FieldCommit commit) { commit_ = std::move(commit); }
  void setLeave(FieldCommit leave) { leave_ = std::move(leave); }
  void showText(const QString& text);
  void showIndex(int index);
  bool isPopupOpen() const { return popupOpen_; }
  // The text as the field shows it: a long name out of the operator's hands ends in "...".
  QString shownText() const;
  // The list's size when it opens (0 keeps Qt's own).
  void setPopupSize(int width, int height);

  void showPopup() override;
  void hidePopup() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showStart();

  FieldCommit commit_;
  FieldCommit leave_;
  bool popupOpen_ = false;
  int popupWidth_ = 0;
  int popupHeight_ = 0;
};

class RibbonSlider : public QSlider {
 public:
  explicit RibbonSlider(QWidget* parent = nullptr);
  void setCommit(FieldCommit commit) { commit_ = std::move(commit); }
  void showValue(int value);

 private:
  FieldCommit commit_;
};

// True for a shortcut request of Esc, which a text field keeps for itself to end the entry.
bool isEscapeOverride(const QEvent& event);

// True for a key event that the keypad's play keys own.
bool isKeypadPlayKey(const QKeyEvent& event);

}  // namespace orvella
