/*
 * Queries the X server for the lock keys over the connection Qt already holds. Each call looks the
 * display up again and gives no value when there is no application object or no X11 interface. Num
 * Lock takes two steps: find the modifier bit the key is bound to, then test whether that bit is
 * locked.
 */
#include "platform/xkb_num_lock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, KeyPress, Status, ...) clash with Qt's names: include it last, here only.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace orvella {

namespace {

// The connection belongs to Qt, so callers must not close it.
Display* xDisplay() {
  if (qGuiApp == nullptr) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

bool indicatorOn(Display* display, const char* name) {
  // True means look up only: an indicator name the server does not know gives atom 0, which reads
  // as off, and no new atom is created.
  const Atom atom = XInternAtom(display, name, True);
  Bool on = False;
  return atom != 0 && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

}  // namespace

std::optional<LockKeyStates> xkbLockKeys() {
  Display* display = xDisplay();
  if (display == nullptr) return std::nullopt;
  return LockKeyStates{indicatorOn(display, "Caps Lock"), indicatorOn(display, "Num Lock"),
                       indicatorOn(display, "Scroll Lock")};
}

std::optional<unsigned int> xkbNumLockMask() {
  Display* display = xDisplay();
  if (display == nullptr) return std::nullopt;
  const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
  // Zero means that no modifier is bound to Num Lock, so there is no bit to test.
  if (mask == 0) return std::nullopt;
  return mask;
}

std::optional<bool> xkbNumLock() {
  const std::optional<unsigned int> mask = xkbNumLockMask();
  XkbStateRec state{};
  if (!mask || XkbGetState(xDisplay(), XkbUseCoreKbd, &state) != Success) return std::nullopt;
  // Other locks share this field, hence the mask: with Num Lock on 0x10 and Caps Lock on 0x02,
  // locked_mods 0x12 gives on and 0x02 gives off.
  return (state.locked_mods & *mask) != 0;
}

}  // namespace orvella
