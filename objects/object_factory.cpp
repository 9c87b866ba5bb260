#include "objects/object_factory.h"

#include <array>

#include "objects/text_object.h"

namespace orvella {

namespace {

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
  (void)page;
  // Each class adds its case as it comes.
  switch (type) {
    case kObjectText: return std::make_unique<CLMXObjectText>(page);
    default:
      return nullptr;
  }
}

void registerObjectClasses(ArchiveClassRegistry& registry) {
  for (int32_t type = kObjectText; type <= kObjectGroup; ++type) {
    // A class not built yet has no factory and is left unregistered, so reading it fails.
    if (!createObject(type, nullptr)) continue;
    registry.add(objectClassName(type), 0, [type]() -> std::unique_ptr<ArchiveObject> {
      return createObject(type, nullptr);
    });
  }
}

}  // namespace orvella
