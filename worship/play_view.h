#pragma once

// What the play page's controller shows: the two monitors, the play-list fields, the section
// displays and the schedule row, as plain state the page draws. The page implements PlayView.

#include <array>

// kMsgStopAutomaticPlayout: a schedule row played while the loop has output running.
#include "resources/string_ids.h"

namespace orvella {

// One effect icon under a monitor. A hidden icon keeps its image: lighting it shows it again.
struct MonitorIcon {
  bool shown = false;
  int image = -1;  // into the transition icons, or the hold icons for the hold icon; -1 none
  bool lit = false;
  bool operator==(const MonitorIcon&) const = default;
};

enum MonitorIconSlot { kIconIn = 0, kIconHold = 1, kIconOut = 2 };
using MonitorIcons = std::array<MonitorIcon, 3>;

struct MonitorPicture {
  enum Kind { kEmpty, kPage, kWorship };
  Kind kind = kEmpty;
  int page = -1;  // kPage: the bound project's page whose thumbnail shows
  bool operator==(const MonitorPicture&) const = default;
};

struct MonitorShown {
  MonitorPicture picture;
  MonitorIcons icons;
};

// The ten section buttons: the first `enabled` are enabled; `checked` is the one pressed (-1 or
// past the last button: none).
struct SectionButtons {
  int enabled = 0;
  int checked = -1;
  bool operator==(const SectionButtons&) const = default;
};

enum class SectionDisplay { kLineStrip, kPageList };

class PlayView {
 public:
  // The main frame, through the page.
  virtual int frameMode() const = 0;  // kModeEdit, kModePlay or kModeOutput
  virtual void movePageCursor(int page, int flag) = 0;
  virtual void showMessage(int id) = 0;

  virtual void showPicture(bool program, const MonitorPicture& picture) = 0;
  virtual void showIcons(bool program, const MonitorIcons& icons) = 0;

  // Writes the start field as the operator would: its change handler runs.
  virtual void showStart(int oneBased) = 0;
  // Writes the end field without running its handler.
  virtual void showEnd(int oneBased) = 0;
  virtual void EnablePlaylistControls(bool enable) = 0;
  virtual void clearMoveTo() = 0;
  virtual void focusMoveTo() = 0;
  // Enter in the current tab's search box or goto box.
  virtual void runSearch() = 0;
  virtual void runGoto() = 0;

  // The schedule row selected, the item's text in the text fields.
  virtual void showScheduleItem(int item) = 0;
  virtual void showSectionButtons(const SectionButtons& buttons) = 0;
  // Section k of the item in the line strip and its pages in the page list, the line inside the
  // section marked in the active display.
  virtual void showSection(int item, int k, int lineInSection, bool stripActive) = 0;
  // The line strip and the page list emptied.
  virtual void clearSection() = 0;
  virtual void clearSectionMark(SectionDisplay display) = 0;
  // A worship message went through the table (not one about an item outside the schedule).
  virtual void worshipStateHandled(int item, int state, int line) = 0;

 protected:
  ~PlayView() = default;
};

}  // namespace orvella
