#pragma once

// The five object classes that hold no other objects, by type code. A group creates its members
// through here; the full factory (objects/object_factory.h) adds the group itself.

#include <cstdint>
#include <memory>

#include "objects/lmx_object.h"

namespace orvella {

// An empty object of a type code 1 to 5 bound to `page` (which may be null); null for any other
// code, the group's included.
std::unique_ptr<CLMXObject> createLeafObject(int32_t type, ObjectPage* page);

}  // namespace orvella
