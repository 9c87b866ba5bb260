#pragma once

// Mouse and key events sent straight to a widget, as the window system would deliver them.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace orvella::test {

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPoint p) {
  sendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}
inline void drag(QWidget* w, QPoint p) {
  sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
}
inline void release(QWidget* w, QPoint p) {
  sendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}
inline void click(QWidget* w, QPoint p) {
  press(w, p);
  release(w, p);
}
// The whole sequence a double click delivers: press, release, double click, release.
inline void doubleClick(QWidget* w, QPoint p) {
  click(w, p);
  sendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  release(w, p);
}

inline void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, k, mods);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, k, mods);
  QCoreApplication::sendEvent(w, &up);
}

}  // namespace orvella::test
