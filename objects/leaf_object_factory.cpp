/*
 * A switch from type code to constructor: each case allocates one concrete class and hands sole
 * ownership to the caller, who must test for null, since the group code 6 and unknown codes reach
 * the default.
 */
#include "objects/leaf_object_factory.h"

#include "objects/animation_object.h"
#include "objects/picture_object.h"
#include "objects/shape_object.h"
#include "objects/text_object.h"
#include "objects/timer_clock_object.h"

namespace orvella {

std::unique_ptr<CLMXObject> createLeafObject(int32_t type, ObjectPage* page) {
  switch (type) {
    case kObjectShape: return std::make_unique<CLMXObjectShape>(page);
    case kObjectPicture: return std::make_unique<CLMXObjectPicture>(page);
    case kObjectAnimation: return std::make_unique<CLMXObjectAni>(page);
    case kObjectText: return std::make_unique<CLMXObjectText>(page);
    case kObjectTimerClock: return std::make_unique<CLMXObjectTC>(page);
    default: return nullptr;
  }
}

}  // namespace orvella
