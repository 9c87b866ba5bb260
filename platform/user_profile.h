#pragma once

#include <memory>

#include <QSettings>

namespace orvella {

// The user's own settings of the program (layouts, histories, last choices), kept apart from the
// shared settings files of the settings folder.
std::unique_ptr<QSettings> openUserProfile();

}  // namespace orvella
