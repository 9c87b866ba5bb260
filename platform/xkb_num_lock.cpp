#include "platform/xkb_num_lock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, KeyPress, Status, ...) clash with Qt's names: include it last, here only.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace orvella {

std::optional<bool> xkbNumLock() {
  if (qGuiApp == nullptr) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  XkbStateRec state{};
  if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  return (state.locked_mods & mask) != 0;
}

}  // namespace orvella
