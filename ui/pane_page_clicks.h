#pragma once

// How a click on a page of the Slide or Outline pane changes the project's current page and
// multi-selection, through the project's page commands.

#include <Qt>

class CProjectManager;

namespace orvella {

class PaneHost;

// A left click on page `index` with the pane's selected page `selected`; returns the pane's
// selected page afterwards.
int clickPage(PaneHost& host, int selected, int index, Qt::KeyboardModifiers modifiers);

// A right click: a page that is already current or multi-selected keeps the selection as it is;
// any other page is clicked as with the left button.
int rightClickPage(PaneHost& host, const CProjectManager& project, int selected, int index,
                   Qt::KeyboardModifiers modifiers);

}  // namespace orvella
