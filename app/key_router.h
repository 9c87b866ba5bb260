#pragma once

// The application-wide event filter that takes the play keys before any window sees them and
// hands them to the main frame's key router (see filterKey).

#include <QObject>

namespace orvella {

class KeyRouter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orvella
