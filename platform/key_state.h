#pragma once

#include <functional>

class QKeyEvent;

namespace orvella {

// Where the key helpers learn the Num Lock state and whether a key is held. Both can be replaced
// (tests set fixed answers); an empty function restores the default. User-interface thread only.
//
// Default Num Lock: the state the last key seen by noteKeyEvent was pressed under, as its event
// tells. Before such a key, under the xcb platform the X server's locked modifiers; elsewhere
// what the keys made inside the program tell (a keypad digit means on, a keypad navigation key
// without Shift means off, the Num Lock key toggles), on until they tell otherwise, so an unsure
// keypad Enter types Enter instead of starting output.
// Default key state: the presses and releases seen by noteKeyEvent.
void setNumLockProvider(std::function<bool()> provider);
void setKeyStateProvider(std::function<bool(int vk)> provider);

bool numLockOn();
bool isKeyDown(int vk);

// The application's event filter passes every key press, release and shortcut override here
// before routing it. Setting a provider forgets the Num Lock state the keys told.
void noteKeyEvent(const QKeyEvent& event);

}  // namespace orvella
