// The effect-block commands: speeds and delays, the fade and discard toggles and the effect
// gallery, on the selected pages or the page at the project's current index.

#include "app/attribute_commands.h"
#include "app/attribute_fields.h"
#include "platform/main_frame_mode.h"
#include "project/project_manager.h"
#include "ui/ribbon_fields.h"

namespace orvella {

namespace {

int32_t stPageEffect::*flagMember(int32_t command) {
  switch (command) {
    case kCmdToggleFadeIn: return &stPageEffect::inFade;
    case kCmdToggleFadeOut: return &stPageEffect::outFade;
    default: return &stPageEffect::discard;
  }
}

// Gallery item n stands for transition n + 2.
constexpr int32_t kFirstGalleryType = 2;

}  // namespace

bool AttributeCommands::hasSelectedPages() const {
  const CProjectManager* project = host_.GetActiveProject();
  return project && !project->multiSelection().empty();
}

void AttributeCommands::applyEffectValue(int32_t command, int32_t stPageEffect::*member, int32_t value) {
  if (host_.mode() == kModeOutput) return;
  if (hasSelectedPages()) {
    host_.GetActiveProject()->ApplyEffectCommand(value, command);
    return;
  }
  CPageManager* page = host_.GetCurrentIndexPage();
  if (!page) return;
  stPageEffect effect = page->effect();
  effect.*member = value;
  page->ChangeEffect(effect);
}

void AttributeCommands::toggleEffectFlag(int32_t command) {
  CPageManager* page = host_.GetCurrentIndexPage();
  if (!page || host_.mode() == kModeOutput) return;
  if (hasSelectedPages()) {
    // Every selected page takes the inverse of the current-index page's flag.
    const int32_t value = page->effect().*flagMember(command) ? 0 : 1;
    host_.GetActiveProject()->ApplyEffectCommand(value, command);
    return;
  }
  stPageEffect effect = page->effect();
  effect.*flagMember(command) = effect.*flagMember(command) ? 0 : 1;
  page->ChangeEffect(effect);
}

bool AttributeCommands::runEffect(int id) {
  if (id == kCmdEffectGallery)
    chooseTransition();
  else
    toggleEffectFlag(id);
  return true;
}

bool AttributeCommands::updateEffect(int id, CommandState* state) {
  const bool onAir = host_.mode() == kModeOutput;
  if (id != kCmdEffectGallery) {
    const CPageManager* page = host_.GetCurrentIndexPage();
    state->enabled = page && !onAir;
    state->checked = page && page->effect().*flagMember(id) != 0;
    return true;
  }
  // The gallery acts on the page of the selected effect icon, or without one on the
  // current-index page; a roll's or crawl's types are its own.
  const EffectIconChoice icon = host_.selectedEffectIcon();
  const CProjectManager* project = host_.GetActiveProject();
  const CPageManager* page = icon.icon == kNoEffectIcon ? host_.GetCurrentIndexPage()
                             : project                  ? project->GetPage(icon.page)
                                                        : nullptr;
  state->enabled = page && !page->IsScrollPage();
  int32_t item = -1;
  if (page && icon.icon != kNoEffectIcon) {
    const int32_t type = icon.icon == kInEffectIcon ? page->effect().inType : page->effect().outType;
    if (type >= kFirstGalleryType && type <= kLastTransition) item = type - kFirstGalleryType;
  }
  showIndex(id, item);
  return true;
}

void AttributeCommands::chooseTransition() {
  RibbonFields* fields = host_.ribbonFields();
  const int32_t mode = host_.mode();
  if (!fields || mode == kModeOutput) return;
  const int32_t item = fields->fieldIndex(kCmdEffectGallery);
  if (item < 0 || item + kFirstGalleryType > kLastTransition) return;
  const int32_t type = item + kFirstGalleryType;
  const Qt::KeyboardModifiers keys = host_.keyModifiers();
  const bool ctrl = keys.testFlag(Qt::ControlModifier);
  const bool alt = keys.testFlag(Qt::AltModifier);

  // The play page's selected schedule items.
  if (keys.testFlag(Qt::ShiftModifier) && mode == kModePlay && host_.hasAutomationDialog()) {
    if (ctrl) {
      if (type != kNoTransition) host_.applyAutomationEffect(type, kCmdSetInEffect);
      return;
    }
    if (alt) {
      if (type != kCutInTransition) host_.applyAutomationEffect(type, kCmdSetOutEffect);
      return;
    }
  }
  CProjectManager* project = host_.GetActiveProject();
  if (!project) return;
  // The selected pages (the current-index page alone without a multi-selection). "No
  // transition" is no in-effect and "Cut" no out-effect.
  if (ctrl || alt) {
    if (ctrl ? type != kNoTransition : type != kCutInTransition)
      project->ApplyEffectCommand(type, ctrl ? kCmdSetInEffect : kCmdSetOutEffect);
    return;
  }
  if (hasSelectedPages()) {
    project->ApplyEffectCommand(type, kCmdSetBothEffects);
    return;
  }

  EffectIconChoice icon = host_.selectedEffectIcon();
  // An icon takes only what it can show ("No transition" is no in-effect, "Cut" no out-effect);
  // such a choice goes to the current-index page as if no icon were selected.
  if ((icon.icon == kInEffectIcon && type == kNoTransition) ||
      (icon.icon == kOutEffectIcon && type == kCutInTransition))
    icon = EffectIconChoice{};
  CPageManager* page = icon.icon == kNoEffectIcon ? host_.GetCurrentIndexPage() : project->GetPage(icon.page);
  if (!page || page->IsScrollPage()) return;
  stPageEffect effect = page->effect();
  if (icon.icon == kInEffectIcon) {
    effect.inType = type;
  } else if (icon.icon == kOutEffectIcon) {
    effect.outType = type;
  } else {
    if (type != kNoTransition) effect.inType = type;
    if (type != kCutInTransition) effect.outType = type;
  }
  page->ChangeEffect(effect);
}

}  // namespace orvella
