/*
 * Answers read-only questions about the selection for copying and styling text, giving false when
 * the selection does not fit.
 */
#include "objects/text_object.h"
#include "project/page_manager.h"
#include "records/style_records.h"

namespace {

const CLMXObjectText* asText(const CLMXObject* object) {
  return object && object->GetType() == orvella::kObjectText
             ? dynamic_cast<const CLMXObjectText*>(object)
             : nullptr;
}

}  // namespace

bool CPageManager::HasTextRangeSelected() const {
  const CLMXObjectText* text = asText(singleSelected());
  return text && text->IsEditing() && text->selectionEnd() > text->selectionStart();
}

// While an edit is running, copying needs a non-empty range of characters; otherwise any selection
// will do.
bool CPageManager::CanCopySelection() const {
  return HasSelection() && (HasTextRangeSelected() || !IsSelectionEditing());
}

bool CPageManager::GetSelectedTextStyle(stText* out) const {
  const CLMXObjectText* text = asText(singleSelected());
  return out && text && text->GetStyle(out);
}
