#include "app/key_router.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/key_filter.h"
#include "app/main_frame.h"
#include "platform/key_state.h"
#include "platform/main_frame_mode.h"

namespace orvella {

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
    return QObject::eventFilter(watched, event);
  // A key passes the filter once for each object it is offered to: its window, the focus
  // widget, then that widget's parents while they pass it on. It is taken once, at the first
  // widget that receives it.
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  auto* seen = static_cast<QKeyEvent*>(event);
  const Delivery delivery{event, type, seen->key(), seen->timestamp()};
  if (delivery == last_) return QObject::eventFilter(watched, event);
  last_ = delivery;
  auto* key = static_cast<QKeyEvent*>(event);
  noteKeyEvent(*key);
  if (type == QEvent::KeyRelease) return QObject::eventFilter(watched, event);
  CMainFrame* frame = mainFrame();
  if (!frame) return QObject::eventFilter(watched, event);
  const KeyStroke stroke = keyStrokeFromEvent(*key);
  const bool modal = QApplication::activeModalWidget() != nullptr;
  switch (filterKey(stroke, mainFrameMode(), modal)) {
    case KeyFilterResult::Route:
      // The play page leaves some keys to the control that has the focus (the caret keys in its
      // text fields): those go on to it. The override is taken either way, so no shortcut fires.
      if (type == QEvent::KeyPress && !frame->playMode().RouteKey(playKey(stroke)))
        return QObject::eventFilter(watched, event);
      event->accept();
      return true;
    case KeyFilterResult::Swallow:
      event->accept();
      return true;
    case KeyFilterResult::Pass:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace orvella
