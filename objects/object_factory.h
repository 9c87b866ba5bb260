#pragma once

// The six object classes by type code and by stored class name. Readers of buffer records create
// objects by the type code at the front of each record, archive readers by the class tag; both
// go through here, so no other class name or code can make an object.

#include <cstdint>
#include <memory>
#include <string_view>

#include "objects/lmx_object.h"
#include "platform/archive_registry.h"

namespace orvella {

// The name stored in the class tag for a type code 1 to 6; empty for any other code.
std::string_view objectClassName(int32_t type);

// An empty object of a type code bound to `page` (which may be null); null for a code that names
// no object class.
std::unique_ptr<CLMXObject> createObject(int32_t type, ObjectPage* page);

// Registers exactly the six object classes, schema 0, under their stored names.
void registerObjectClasses(ArchiveClassRegistry& registry);

}  // namespace orvella
