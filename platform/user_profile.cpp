/*
 * Opens the per-user INI settings through QSettings; each call makes a new object that the caller
 * owns.
 */
#include "platform/user_profile.h"

namespace orvella {

std::unique_ptr<QSettings> openUserProfile() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvik"),
                                     QStringLiteral("Orvella-HD"));
}

}  // namespace orvella
