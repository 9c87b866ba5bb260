/*
 * Carries numbered messages to handlers through Qt's event queue. post() wraps the number and its
 * two values in an event, and event() later looks up the handler by number on the bus's thread. A
 * message without a handler is still counted as delivered.
 */
#include "app/message_bus.h"

#include <QCoreApplication>

namespace orvella {
namespace {

MessageBus* gBus = nullptr;

class MessageEvent : public QEvent {
 public:
  MessageEvent(int message, intptr_t w, intptr_t l)
      : QEvent(static_cast<QEvent::Type>(QEvent::User + (message - kWmUser))),
        message_(message), w_(w), l_(l) {}
  int message_;
  intptr_t w_;
  intptr_t l_;
};

}  // namespace

MessageBus::MessageBus() { gBus = this; }

MessageBus::~MessageBus() {
  // An older bus going away must not clear the pointer to a newer one.
  if (gBus == this) gBus = nullptr;
}

MessageBus* MessageBus::instance() { return gBus; }

void MessageBus::post(int message, intptr_t wParam, intptr_t lParam) {
  // Qt's event queue owns the event from here on and deletes it after delivery.
  QCoreApplication::postEvent(this, new MessageEvent(message, wParam, lParam));
}

void MessageBus::setHandler(int message, Handler handler) {
  if (handler)
    handlers_[message] = std::move(handler);
  else
    handlers_.erase(message);
}

void MessageBus::flush() {
  QCoreApplication::sendPostedEvents(this);
}

bool MessageBus::event(QEvent* event) {
  auto* message = dynamic_cast<MessageEvent*>(event);
  if (!message) return QObject::event(event);
  ++delivered_;
  auto it = handlers_.find(message->message_);
  if (it != handlers_.end()) {
    // A copy: the handler may replace itself.
    Handler handler = it->second;
    handler(message->w_, message->l_);
  }
  return true;
}

void postMessage(int message, intptr_t wParam, intptr_t lParam) {
  if (MessageBus* bus = MessageBus::instance()) bus->post(message, wParam, lParam);
}

}  // namespace orvella
