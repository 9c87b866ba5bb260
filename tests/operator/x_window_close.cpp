/*
 * Opens a connection to the default display, sends one hand-built event and closes the connection
 * again within a single call.
 */
#include "tests/operator/x_window_close.h"

#include <X11/Xlib.h>

namespace orvella::test {

bool sendDeleteWindow(uintptr_t window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, static_cast<Window>(window), False, NoEventMask, &event);
  // XSendEvent only queues the request; this flushes it and waits until the server has processed
  // it.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

}  // namespace orvella::test
