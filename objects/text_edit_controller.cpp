/*
 * Passes each event on to the text that editingObject reports, looked up afresh for every call;
 * with none, the default result goes back unhandled. Only a press fills in the stop value. It may
 * end the editing and clear that shared pointer, so the object is noted in the result beforehand.
 */
#include "objects/text_edit_controller.h"

#include "objects/text_object.h"

namespace orvella {

TextEditResult TextEditController::handle(const TextEditEvent& event) {
  CLMXObjectText* text = CLMXObjectText::editingObject();
  TextEditResult result;
  if (!text) return result;
  result.handled = true;
  result.object = text;
  using Kind = TextEditEvent::Kind;
  switch (event.kind) {
    case Kind::FocusIn: text->OnFocusGained(); break;
    case Kind::KeyDown:
      // A keypad key does nothing here but still counts as handled.
      if (!event.keypad) text->OnKeyDown(event.vk, event.shift);
      break;
    case Kind::Char:
      if (!event.keypad) text->OnChar(event.character);
      break;
    case Kind::Press: result.stop = text->OnPress(event.position.x(), event.position.y()); break;
    case Kind::Move: text->OnDragSelect(event.leftButton, event.position.x(), event.position.y()); break;
    case Kind::Release: text->OnRelease(); break;
    case Kind::DoubleClick: text->OnDoubleClick(); break;
    case Kind::RightButton: break;
    case Kind::CompositionStart: text->OnCompositionStart(); break;
    case Kind::Composition: text->OnImeComposition(event.text, event.cursor); break;
    case Kind::CompositionCommit: text->OnImeResult(event.text); break;
    case Kind::CompositionEnd: text->OnCompositionEnd(); break;
  }
  return result;
}

}  // namespace orvella
