#pragma once

// The program's private messages, posted from any thread to one long-lived object on the
// user-interface thread. A window that may be gone is never the target: handlers are registered
// here by message number and removed by their owner before it goes.

#include <cstdint>
#include <functional>
#include <map>

#include <QEvent>
#include <QObject>

namespace orvella {

// The message numbers (WM_USER + n), also the custom event types (QEvent::User + n).
inline constexpr int kWmUser = 0x0400;
inline constexpr int kWmAttributesChanged = kWmUser + 12;
inline constexpr int kWmAutoSave = kWmUser + 13;
// Our own: the engine moved the mode between play and output running.
inline constexpr int kWmModeChanged = kWmUser + 20;

class MessageBus : public QObject {
 public:
  using Handler = std::function<void(intptr_t wParam, intptr_t lParam)>;

  MessageBus();
  ~MessageBus() override;

  // The bus of the running program; null before one is made.
  static MessageBus* instance();

  // Queues the message; safe from any thread. Delivered by the user-interface thread's event loop.
  void post(int message, intptr_t wParam = 0, intptr_t lParam = 0);
  // One handler per message number; a new one replaces the old, a null one removes it.
  void setHandler(int message, Handler handler);
  // Delivers every message queued so far (tests, and the steps that must see them at once).
  void flush();
  // How many messages were delivered so far: tests wait on it instead of sleeping.
  int delivered() const { return delivered_; }

 protected:
  bool event(QEvent* event) override;

 private:
  std::map<int, Handler> handlers_;
  int delivered_ = 0;
};

// Posts to the program's bus when there is one; dropped otherwise.
void postMessage(int message, intptr_t wParam = 0, intptr_t lParam = 0);

}  // namespace orvella
