/*
 * Answers questions about the selection: whether a picture is in pick mode, the animation
 * settings, the shape style, the picture path. Each query goes through one typed cast that gives
 * null for no object or another kind, which the caller sees as false, null or an empty string.
 */
#include "objects/animation_object.h"
#include "objects/picture_object.h"
#include "objects/shape_object.h"
#include "objects/shape_style.h"
#include "platform/folders.h"
#include "project/page_manager.h"

namespace {

template <class T>
const T* asKind(const CLMXObject* object, int32_t type) {
  return object && object->GetType() == type ? dynamic_cast<const T*>(object) : nullptr;
}

}  // namespace

bool CPageManager::IsPictureInEditMode() const {
  const auto* picture = asKind<CLMXObjectPicture>(singleSelected(), orvella::kObjectPicture);
  return picture && picture->IsInPickMode();
}

const stAniSettings* CPageManager::GetSelectedAnimationSettings() const {
  const auto* animation = asKind<CLMXObjectAni>(singleSelected(), orvella::kObjectAnimation);
  return animation ? &animation->settings() : nullptr;
}

bool CPageManager::GetSelectedShapeStyle(stShape* out) const {
  const auto* shape = asKind<CLMXObjectShape>(singleSelected(), orvella::kObjectShape);
  if (!out || !shape) return false;
  shape->GetStyle(out);
  return true;
}

QString CPageManager::GetSelectedPicturePath() const {
  // Looks at the first selected object, so unlike the queries above it does not go through
  // singleSelected().
  if (selection_.empty()) return {};
  const auto* picture = asKind<CLMXObjectPicture>(selection_.front(), orvella::kObjectPicture);
  if (!picture || !project_) return {};
  return orvella::joinBareName(project_->objectFolder(), picture->fileName());
}
