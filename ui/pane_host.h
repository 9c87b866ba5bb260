#pragma once

// What the page-list panes ask of the main frame. The frame implements it; the panes hold it
// borrowed and never include the frame's header, so they run in tests against a fake.

#include <cstdint>

#include "ui/main_frame_calls.h"

class QImage;
class QMenu;
class QPoint;

namespace orvella {

class PaneHost : public MainFrameCalls {
 public:
  // kModeEdit, kModePlay or kModeOutput.
  virtual int32_t mode() const = 0;
  // The page list, not the editor, has the focus: Cut, Copy and Paste then act on pages.
  virtual bool pageListFocus() const = 0;
  // `reload`: the page pane reloads; otherwise only the selection's colour follows.
  virtual void SetPageListFocus(bool focus, bool reload) = 0;
  // A page command of the bound project (Insert Page, Select Page, Recue, and adding to, removing
  // from and clearing the multi-selection) with its page index; the project's answer.
  virtual int runPageCommand(int32_t command, int32_t index) = 0;
  // A menu command, routed as the ribbon's are (the context menu's Cut, Copy, Paste, ...).
  virtual void runCommand(int32_t command) = 0;
  // Shows `menu` at the screen point and returns the command id of the chosen entry, 0 for none.
  virtual int32_t trackPopupMenu(QMenu& menu, const QPoint& globalPos) = 0;
  // The 32 x 32 icon of a transition type (0 to 34); null: no icon is drawn.
  virtual const QImage* transitionIcon(int32_t effectType) const = 0;
  // The last single-page play frame: thumbnail-sized, 32-bit, bottom row first; null for none.
  virtual const uint32_t* playFrame() const = 0;
  virtual void ClearPlayFrame() = 0;

 protected:
  ~PaneHost() = default;
};

}  // namespace orvella
