#pragma once

// The application-wide event filter that takes the play keys before any window sees them and
// hands them to the main frame's key router (see filterKey).

#include <QEvent>
#include <QObject>

namespace orvella {

class KeyRouter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Delivery {
    const QEvent* event = nullptr;
    int type = 0;
    int key = 0;
    quint64 timestamp = 0;
    bool operator==(const Delivery&) const = default;
  };
  Delivery last_;
};

}  // namespace orvella
