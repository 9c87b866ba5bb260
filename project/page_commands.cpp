// The page's command dispatcher: attribute, insert, page type, key colour, delete, copy, cut and
// paste commands, and the effect block. Alignment, stacking and grouping are in page_arrange.cpp,
// the separation of texts in page_separate.cpp.

#include <cstring>

#include <QMimeData>

#include "objects/animation_object.h"
#include "objects/picture_object.h"
#include "objects/shape_object.h"
#include "objects/text_object.h"
#include "objects/timer_clock_object.h"
#include "platform/byte_reader.h"
#include "platform/virtual_keys.h"
#include "project/command_families.h"
#include "project/page_clipboard.h"
#include "project/page_manager.h"
#include "project/page_tracking.h"

using orvella::CommandValue;
using orvella::RectI;

namespace {

// Accepts null, so callers can pass on a search that found nothing and test only the result.
CLMXObjectText* asText(CLMXObject* object) {
  return object && object->GetType() == orvella::kObjectText ? dynamic_cast<CLMXObjectText*>(object)
                                                             : nullptr;
}

CLMXObjectPicture* asPicture(CLMXObject* object) {
  return object && object->GetType() == orvella::kObjectPicture
             ? dynamic_cast<CLMXObjectPicture*>(object)
             : nullptr;
}

}  // namespace

// With an origin of 10 and a scroll of 50 the rectangle moves by -40 on that axis.
RectI CPageManager::toView(const RectI& displayRect) const {
  return displayRect.translated(originX_ - scrollX_, originY_ - scrollY_);
}

// The caller must take `before` with GetSelectionBounds() ahead of its change. The union of old
// and new bounds then erases the objects at their old place and shows them at the new one.
void CPageManager::redrawSelection(const RectI& before) {
  Render();
  DrawHandles();
  const RectI area = unite(before, GetSelectionBounds());
  if (view_ && !area.isEmpty()) view_->invalidate(area);
}

// The common ending of commands that change the page; it returns 1 so that they can return its
// result directly. The page text and thumbnail are brought up to date before the project is told,
// and the undo record comes last, when the page is in its final state.
int CPageManager::CompleteChange() {
  UpdatePageText();
  RenderThumbnail();
  if (project_) project_->pageChanged(*this, orvella::PageChange::kPage);
  SetModified(true);
  PushUndo(orvella::kUndoPageChanged);
  return 1;
}

int CPageManager::ChangeEffect(const stPageEffect& effect) {
  // An identical effect block returns 0, so it neither marks the page modified nor adds an undo
  // record.
  if (std::memcmp(&effect, &effect_, sizeof effect) == 0) return 0;
  effect_ = effect;
  SetModified(true);
  PushUndo(orvella::kUndoPageChanged);
  if (project_) project_->pageChanged(*this, orvella::PageChange::kPage);
  return 1;
}

void CPageManager::recordTyping() {
  // Typing makes no record of its own until the editing ends: a command about to change the text
  // being edited records it as typed first, so undoing the command keeps the typing.
  if (!IsEditingText()) return;
  PushUndo(orvella::kUndoPageChanged);
  recordedWhileEditing_ = true;
}

// Ends a change made with the mouse. It differs from CompleteChange in leaving the page text alone
// and in letting the caller say whether the page or its thumbnail changed.
void CPageManager::mouseCompletion(bool onThumbnail) {
  RenderThumbnail();
  if (project_) project_->pageChanged(*this, onThumbnail ? orvella::PageChange::kThumbnail : orvella::PageChange::kPage);
  SetModified(true);
  PushUndo(orvella::kUndoPageChanged);
}

// Returns 0 for an unknown or refused command. Cases that read a typed value use get_if, so a
// value of another type is turned down before the case changes anything.
int CPageManager::ExecuteCommand(const CommandValue& value, int32_t command, CLMXObject* object) {
  // A command never runs under a drag that still holds the objects it may change.
  CancelTracking();
  // Both attribute families are handled before the switch, so its cases see only the remaining
  // commands. Text formats skip objects without text attributes; layer commands go to every
  // selected object.
  if (orvella::isTextFormatCommand(command)) return applyAttributeCommand(value, command, true);
  if (orvella::isLayerCommand(command)) return applyAttributeCommand(value, command, false);
  switch (command) {
    case orvella::kCmdGroup:
      return group();
    case orvella::kCmdUngroup:
      return ungroup();
    case orvella::kCmdInsertBackground:
    case orvella::kCmdBackgroundStyle: {
      const QString* path = std::get_if<QString>(&value);
      if (!path || !SetBackgroundFile(*path)) return 0;
      RedrawPageArea();
      return CompleteChange();
    }
    case orvella::kCmdEraseBackground:
      if (background_) background_->Clear();
      RedrawPageArea();
      return CompleteChange();
    case orvella::kCmdInsertPicture:
    case orvella::kCmdPictureStyle: {
      const QString* path = std::get_if<QString>(&value);
      if (!path) return 0;
      auto picture = std::make_unique<CLMXObjectPicture>(*path, this);
      // A picture that did not load is destroyed here, before it joins the page or replaces the
      // selection.
      if (!picture->HasImage()) return 0;
      return insertObject(std::move(picture), false);
    }
    case orvella::kCmdInsertAnimation: {
      const QString* path = std::get_if<QString>(&value);
      if (!path) return 0;
      auto animation = std::make_unique<CLMXObjectAni>(*path, this);
      if (animation->fileName().isEmpty()) return 0;
      return insertObject(std::move(animation), false);
    }
    case orvella::kCmdInsertTimer: {
      // get_if gives a pointer to the stored pointer, so both levels have to be checked before the
      // settings are used.
      const stTimerClock* const* settings = std::get_if<const stTimerClock*>(&value);
      if (!settings || !*settings) return 0;
      return insertObject(std::make_unique<CLMXObjectTC>(this, **settings), true);
    }
    case orvella::kCmdAlignRight:
    case orvella::kCmdAlignLeft:
    case orvella::kCmdAlignTop:
    case orvella::kCmdAlignBottom:
    case orvella::kCmdAlignCentre:
    case orvella::kCmdAlignHorizontalCentre:
    case orvella::kCmdAlignVerticalCentre:
    case orvella::kCmdAlignSafeLeft:
    case orvella::kCmdAlignSafeRight:
    case orvella::kCmdAlignSafeTop:
    case orvella::kCmdAlignSafeBottom:
      return align(command);
    case orvella::kCmdStartKeying: {
      // Picking a key colour needs one clear target, so exactly one object must be selected and it
      // must be a picture.
      CLMXObjectPicture* picture = selection_.size() == 1 ? asPicture(selection_.front()) : nullptr;
      if (!picture) return 0;
      // This only switches a mode on and leaves the page's content alone, so no undo record is
      // made.
      picture->setPickMode(true);
      return 1;
    }
    case orvella::kCmdPictureAlpha:
    case orvella::kCmdColourKey: {
      // Unlike starting the key pick, this accepts several selected objects and works on the first
      // one.
      CLMXObjectPicture* picture = selection_.empty() ? nullptr : asPicture(selection_.front());
      if (!picture) return 0;
      if (picture->ApplyCommand(value, command)) {
        Render();
        DrawHandles();
        InvalidateSelection();
      }
      return CompleteChange();
    }
    case orvella::kCmdPageType: {
      const int32_t* type = std::get_if<int32_t>(&value);
      return type ? changePageType(*type) : 0;
    }
    case orvella::kCmdResetKey: {
      if (selection_.size() != 1) return 0;
      CLMXObjectPicture* picture = asPicture(selection_.front());
      // The order matters: ClearColorKey runs only for a picture whose key flag is set, and the
      // redraw follows only when it reports success.
      if (picture && picture->keyFlag() && picture->ClearColorKey()) {
        Render();
        DrawHandles();
        InvalidateSelection();
      }
      return CompleteChange();
    }
    case orvella::kCmdDeleteSelection:
      DeleteSelection();
      return CompleteChange();
    case orvella::kCmdSetDisplayRect:
      // The pointer comes from the caller, so it is used only after holds() has found it on this
      // page. This case neither redraws nor records an undo step.
      if (object && holds(object)) object->ApplyCommand(value, command);
      return 1;
    case orvella::kCmdNudgeRight:
    case orvella::kCmdNudgeLeft:
    case orvella::kCmdNudgeUp:
    case orvella::kCmdNudgeDown: {
      const RectI before = GetSelectionBounds();
      for (CLMXObject* selected : selection_) selected->ApplyCommand(value, command);
      if (!selection_.empty()) redrawSelection(before);
      return CompleteChange();
    }
    case orvella::kCmdBringToFront:
    case orvella::kCmdSendToBack:
    case orvella::kCmdBringForward:
    case orvella::kCmdBringBackward:
      return restack(command);
    case orvella::kCmdInsertSymbol: {
      CLMXObjectText* text = nullptr;
      // Stops at the first text in the selection; the symbol goes in only if that text is the one
      // being edited.
      for (CLMXObject* selected : selection_)
        if ((text = asText(selected))) break;
      if (!text || !text->IsEditing()) return 0;
      text->ApplyCommand(value, command);
      return 1;
    }
    case orvella::kCmdSeparateByLine:
    case orvella::kCmdSeparateByCharacter:
      return separate(command);
    case orvella::kCmdShapeStyle: {
      const stShape* const* style = std::get_if<const stShape*>(&value);
      if (!style || !*style) return 0;
      const RectI before = GetSelectionBounds();
      bool changed = false;
      for (CLMXObject* selected : selection_) {
        if (selected->GetType() != orvella::kObjectShape) continue;
        // The |= form calls ApplyStyle for every selected shape, where a short-circuiting || would
        // stop after the first success.
        if (auto* shape = dynamic_cast<CLMXObjectShape*>(selected))
          changed |= shape->ApplyStyle(*style, command) != 0;
      }
      if (changed) redrawSelection(before);
      return CompleteChange();
    }
    case orvella::kCmdCopy: {
      orvella::Clipboard* clipboard = project_ ? project_->clipboard() : nullptr;
      return clipboard && CopyToClipboard(*clipboard) ? 1 : 0;
    }
    case orvella::kCmdCut: {
      orvella::Clipboard* clipboard = project_ ? project_->clipboard() : nullptr;
      // Nothing goes before it is safely on the clipboard.
      if (!clipboard || !CopyToClipboard(*clipboard)) return 0;
      // Comes after the copy has succeeded and before the removal, so undoing the cut brings back
      // the text as typed.
      recordTyping();
      // A selected range of characters loses just those characters; otherwise the selected objects
      // themselves are deleted.
      if (HasTextRangeSelected())
        CutTextRange();
      else
        DeleteSelection();
      return CompleteChange();
    }
    case orvella::kCmdPaste:
      return pasteIntoEditedText();
    default:
      return 0;
  }
}

int CPageManager::applyAttributeCommand(const CommandValue& value, int32_t command,
                                        bool textOnly) {
  const RectI before = GetSelectionBounds();
  // Must run before the loop, since the first ApplyCommand may already alter the text being
  // edited.
  recordTyping();
  bool changed = false;
  CLMXObject* edited = nullptr;
  for (CLMXObject* selected : selection_) {
    if (textOnly && !HasTextAttributes(*selected)) continue;
    if (!selected->ApplyCommand(value, command)) continue;
    changed = true;
    // Remembers the object in editing so that the redraw below can treat it apart. If there is
    // none, asText(nullptr) gives null and the page is rendered in full with its handles.
    if (selected->IsEditing()) edited = selected;
  }
  // A text format command redraws only if an object took it; a layer command redraws whenever
  // something is selected.
  if (textOnly ? changed : !selection_.empty()) {
    if (CLMXObjectText* text = asText(edited)) {
      // The edited text draws itself over the page without it, with its caret and highlight.
      RenderExcept(text);
      text->Redraw(drawingSurface());
    } else {
      Render();
      DrawHandles();
    }
    const RectI area = unite(before, GetSelectionBounds());
    if (view_ && !area.isEmpty()) view_->invalidate(area);
  }
  return CompleteChange();
}

// The page takes ownership and the new object becomes the whole selection. With `centre` the
// object is prepared first and then placed in the middle; if Prepare asks for its removal, it is
// taken out again and 0 is returned without an undo record.
int CPageManager::insertObject(std::unique_ptr<CLMXObject> object, bool centre) {
  const RectI before = GetSelectionBounds();
  CLMXObject* added = AddObject(std::move(object));
  selection_.assign(1, added);
  if (centre) {
    if (added->Prepare() == orvella::ObjectOutcome::Remove) {
      RemoveObject(added);
      return 0;
    }
    added->CentreInPage();
  }
  added->ComputeHandles();
  redrawSelection(before);
  SyncLastInserted();
  return CompleteChange();
}

int CPageManager::changePageType(int32_t type) {
  // The range test relies on the page type constants being consecutive, with still as the lowest
  // and crawl as the highest.
  if (type < orvella::kPageStill || type > orvella::kPageCrawl) return 0;
  // Editing ends first, as the text being edited may be among the objects deleted next.
  StopEditing();
  // A roll or crawl's objects are laid out along its travel: they make no sense on another type.
  if (IsScrollPage()) DeleteAllObjects();
  // IsScrollPage() is asked once on each side of this line: before it about the old type, to drop
  // that layout's objects, and after it about the new type, to drop the background. Moving the
  // assignment would change both answers.
  pageType_ = type;
  if (IsScrollPage() && background_) background_->Clear();
  if (view_) view_->SetPageLayout(type, true);
  ApplyPageType();
  return CompleteChange();
}

void CPageManager::DeleteSelection() {
  CancelTracking();
  // A copy is walked because removing an object can change selection_ during the loop.
  const std::vector<CLMXObject*> doomed = selection_;
  for (CLMXObject* object : doomed) {
    // The text being edited lets go of the editor before it goes.
    if (object->IsEditing()) object->StopEditing();
    RemoveObject(object);
  }
  SyncLastInserted();
  RedrawPageArea();
}

bool CPageManager::CutTextRange() {
  if (!HasTextRangeSelected()) return false;
  // HasTextRangeSelected() has to vouch that the first selected object is a text; the call below
  // relies on it.
  CLMXObjectText* text = asText(selection_.front());
  // Delete on a range removes the range and nothing else.
  text->OnKeyDown(VK_DELETE, false);
  return true;
}

int CPageManager::pasteIntoEditedText() {
  orvella::Clipboard* clipboard = project_ ? project_->clipboard() : nullptr;
  if (!clipboard) return 0;
  // Text is pasted only when the edited text is the sole selected object; otherwise the pointer
  // stays null and nothing is inserted.
  CLMXObjectText* text = selection_.size() == 1 ? asText(selection_.front()) : nullptr;
  if (const std::optional<QByteArray> block =
          orvella::clipboardBlock(*clipboard, orvella::ClipboardBlock::Objects)) {
    // Only one text record is taken; any other block is left alone. The record is read into a
    // scratch text first, so a damaged one changes nothing; the edited text then reads it again,
    // which puts its characters, each with its own format, in at the caret.
    orvella::ByteReader in(*block);
    const uint32_t count = in.u32();
    // The type word belongs to the record, so its start is kept: the type is looked at first, then
    // each ReadBuffer call begins again from this offset.
    const size_t at = in.offset();
    const int32_t type = in.i32();
    if (in.ok() && count == 1 && type == orvella::kObjectText && text && text->IsEditing()) {
      in.seek(at);
      CLMXObjectText scratch(this);
      // The scratch text must use up the block exactly; bytes left over count as damage, just like
      // a failed read.
      if (scratch.ReadBuffer(in, false) && in.remaining() == 0 && !scratch.GetName().isEmpty()) {
        in.seek(at);
        text->ReadBuffer(in, false);
        RenderExcept(text);
        text->Draw();
        InvalidateSelection();
      }
    }
    // An object block settles the command even if it was not taken, so plain text lying beside it
    // is not tried.
    return 1;
  }
  const QMimeData* data = clipboard->mimeData();
  if (!data || !orvella::hasPlainText(*data)) return 0;
  // Only line feeds are removed, so "one\r\ntwo" goes in as "one\rtwo". A text made of nothing but
  // line feeds becomes empty and returns 0.
  const QString pasted = data->text().remove(u'\n');
  if (pasted.isEmpty()) return 0;
  if (text && text->IsEditing()) {
    // As with typing, no undo record is made here; recordTyping() makes one if a later command is
    // about to change the text.
    text->InsertString(pasted);
    RenderExcept(text);
    text->Draw();
    InvalidateSelection();
  }
  return 1;
}

// The project is told only when setEffectField accepted the command. No undo record is pushed on
// this path, unlike in ChangeEffect.
int CPageManager::ApplyEffectCommand(const CommandValue& value, int32_t command) {
  const int done = setEffectField(value, command);
  if (done && project_) project_->pageChanged(*this, orvella::PageChange::kPage);
  return done;
}

int CPageManager::setEffectField(const CommandValue& value, int32_t command) {
  const int32_t* number = std::get_if<int32_t>(&value);
  // Takes a pointer to member, so one helper serves every numeric field. A value that is not an
  // int32_t returns 0 and leaves the field alone.
  const auto setField = [&](int32_t stPageEffect::*field) {
    if (!number) return 0;
    effect_.*field = *number;
    SetModified(true);
    return 1;
  };
  // Ignores the command's value and flips the stored flag; any value other than 0 becomes 0, and 0
  // becomes 1.
  const auto toggle = [&](int32_t stPageEffect::*field) {
    effect_.*field = effect_.*field ? 0 : 1;
    SetModified(true);
    return 1;
  };
  switch (command) {
    case orvella::kCmdInSpeed:
    case orvella::kCmdInSpeedList:
      return setField(&stPageEffect::inSpeed);
    case orvella::kCmdOutSpeed:
    case orvella::kCmdOutSpeedList:
      return setField(&stPageEffect::outSpeed);
    case orvella::kCmdHoldSeconds:
    case orvella::kCmdHoldSecondsList:
      return setField(&stPageEffect::holdSeconds);
    case orvella::kCmdGapSeconds:
    case orvella::kCmdGapSecondsList:
      return setField(&stPageEffect::gapSeconds);
    case orvella::kCmdToggleFadeIn:
      return toggle(&stPageEffect::inFade);
    case orvella::kCmdToggleFadeOut:
      return toggle(&stPageEffect::outFade);
    case orvella::kCmdRepeatCount:
      return setField(&stPageEffect::repeatCount);
    case orvella::kCmdRollDelay:
      return setField(&stPageEffect::rollDelay);
    case orvella::kCmdToggleDiscard:
      return toggle(&stPageEffect::discard);
    case orvella::kCmdObjectBlink:
    case orvella::kCmdObjectTyping: {
      if (!number) return 0;
      const bool blink = command == orvella::kCmdObjectBlink;
      bool any = false;
      for (CLMXObject* selected : selection_) {
        // Blinking goes to selected objects that can blink and typing to texts; others in a mixed
        // selection are skipped without failing the command.
        if (blink && selected->CanBlink()) {
          selected->SetBlink(*number != 0);
          any = true;
        } else if (!blink && selected->GetType() == orvella::kObjectText) {
          selected->SetTyping(*number != 0);
          any = true;
        }
      }
      if (any) {
        Render();
        DrawHandles();
        InvalidateSelection();
        // The thumbnail is refreshed here because this path does not pass through CompleteChange.
        RenderThumbnail();
      }
      SetModified(true);
      return 1;
    }
    case orvella::kCmdPageBlink: {
      const stBlink* blink = std::get_if<stBlink>(&value);
      if (!blink) return 0;
      if (std::memcmp(blink, &blink_, sizeof(stBlink)) != 0) blink_ = *blink;
      SetModified(true);
      return 1;
    }
    case orvella::kCmdPageTyping: {
      const stTyping* typing = std::get_if<stTyping>(&value);
      if (!typing) return 0;
      if (std::memcmp(typing, &typing_, sizeof(stTyping)) != 0) typing_ = *typing;
      SetModified(true);
      return 1;
    }
    default:
      return 0;
  }
}
