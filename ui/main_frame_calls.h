#pragma once

// What the widgets below the main frame ask of it (the layer buttons; the panes too, through
// PaneHost). The main frame implements it; the widgets hold
// it borrowed and never include the main frame's header.

#include <cstdint>

namespace orvella {

class MainFrameCalls {
 public:
  // A layer button was clicked (kCmdFillLayer to kCmdShadowLayer): it becomes the one selected button.
  virtual void SelectLayerButton(int32_t id) = 0;
  // A page's effect icon was picked: the ribbon shows the effect tab, except for a roll or crawl
  // (effect types 0 and 1).
  virtual void ShowEffectTab(int32_t effectType) = 0;
  // Enters or leaves play mode: the Play Mode command and the panes' double click.
  virtual void OnPlayMode() = 0;

 protected:
  ~MainFrameCalls() = default;
};

}  // namespace orvella
