/*
 * Maps type codes to stored class names and to new objects, and registers that pairing so that
 * archives and buffer records build the same classes.
 */
#include "objects/object_factory.h"

#include <array>

#include "objects/group_object.h"
#include "objects/leaf_object_factory.h"

namespace orvella {

namespace {

// Indexed by type code, so the order must follow the codes; code 0 names no class.
constexpr std::array<std::string_view, 7> kClassNames = {
    "",
    "CLMXObjectText",
    "CLMXObjectShape",
    "CLMXObjectPicture",
    "CLMXObjectAni",
    "CLMXObjectTC",
    "CLMXObjectGroup",
};

}  // namespace

std::string_view objectClassName(int32_t type) {
  if (type < kObjectText || type > kObjectGroup) return {};
  return kClassNames[static_cast<size_t>(type)];
}

std::unique_ptr<CLMXObject> createObject(int32_t type, ObjectPage* page) {
  if (type == kObjectGroup) return std::make_unique<CLMXObjectGroup>(page);
  return createLeafObject(type, page);
}

void registerObjectClasses(ArchiveClassRegistry& registry) {
  for (int32_t type = kObjectText; type <= kObjectGroup; ++type) {
    // A class not built yet has no factory and is left unregistered, so reading it fails.
    if (!createObject(type, nullptr)) continue;
    // The lambda captures type by value because it can run after the loop has moved on.
    registry.add(objectClassName(type), 0, [type]() -> std::unique_ptr<ArchiveObject> {
      return createObject(type, nullptr);
    });
  }
}

}  // namespace orvella
