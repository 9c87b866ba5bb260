#pragma once

// The page panes' context menu: Cut, Copy and Paste Page, Insert Page, Delete Page. Each entry
// carries its command id as its data.

class QMenu;

namespace orvella {

// Without a page under the click only Insert Page is offered.
void fillPageMenu(QMenu& menu, bool pageHit);

}  // namespace orvella
