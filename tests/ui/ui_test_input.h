#pragma once

// Typing and clicking into widgets as the operator does, so that only the user signals fire.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

namespace orvella::test {

// Replaces the field's text by typing: select all, then one key event per character.
inline void typeInto(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  if (text.isEmpty()) {
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(field, &del);
    return;
  }
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

// Types over the field from its start, as into a fixed-width date/time field.
inline void typeOver(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->setCursorPosition(0);
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
}

inline void pressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

}  // namespace orvella::test
