#pragma once

// Hands the view's keyboard, input-method and mouse events to the text being edited, in place of
// the view's own handling while a text is edited. The view (or a thin Qt adapter) turns its
// events into these records; the keypad flag comes from the key routing, since keypad keys are
// play keys and type nothing.

#include <cstdint>

#include <QPoint>
#include <QString>

#include "objects/lmx_object.h"

class CLMXObjectText;

namespace orvella {

struct TextEditEvent {
  enum class Kind {
    FocusIn,
    KeyDown,           // vk, shift, keypad
    Char,              // character, keypad
    Press,             // position: left button down
    Move,              // position, leftButton
    Release,           // left button up
    DoubleClick,
    RightButton,       // any right-button event: swallowed
    CompositionStart,
    Composition,       // text so far, cursor inside it
    CompositionCommit, // text
    CompositionEnd,
  };
  Kind kind = Kind::FocusIn;
  int vk = 0;
  char16_t character = 0;
  bool shift = false;
  bool keypad = false;
  bool leftButton = false;
  QPoint position;  // view coordinates
  QString text;
  int cursor = 0;
};

struct TextEditResult {
  bool handled = false;  // false: no text is being edited, the view handles the event itself
  // Stopped or Remove when the event ended the editing (a press outside the text); with Remove
  // the owner removes and destroys `object`.
  EditStop stop = EditStop::NotEditing;
  CLMXObjectText* object = nullptr;
};

class TextEditController {
 public:
  TextEditResult handle(const TextEditEvent& event);
};

}  // namespace orvella
