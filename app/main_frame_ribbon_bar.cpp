// The main frame's ribbon: made from the ribbon contents, run and asked through the router.

#include "app/main_frame.h"
#include "app/main_frame_ribbon.h"
#include "ui/radio_fill_color.h"
#include "ui/ribbon_bar.h"

// The main frame's ribbon --------------------------------------------------------------------------

using namespace orvella;

void CMainFrame::setRibbonControlFactory(std::function<QWidget*(int id)> factory) {
  ribbonFactory_ = std::move(factory);
}

void CMainFrame::CreateGalleries() {
  if (!ribbonContents_) ribbonContents_ = std::make_unique<RibbonContents>(*this);
  ribbonContents_->CreateGalleries();
}

bool CMainFrame::CreateRibbon() {
  // The contents and their models must exist before the bar is built from them.
  if (!ribbonContents_) CreateGalleries();
  // The factory is asked while the controls are being added, so setRibbonControlFactory takes
  // effect only if called before this. Without one, the frame's own layer buttons are used.
  if (ribbonFactory_) {
    ribbonContents_->setControlFactory(ribbonFactory_);
  } else {
    ribbonContents_->setControlFactory([this](int id) -> QWidget* { return makeLayerButton(id); });
  }
  ribbon_ = ribbonContents_->CreateRibbon(this);
  if (!ribbon_) return false;
  ribbon_->setRunner([this](int id) { router_.execute(id); });
  ribbon_->setStateQuery([this](int id) {
    const CommandState s = router_.state(id);
    return RibbonState{s.enabled, s.checked};
  });
  setMenuWidget(ribbon_);
  // Looks the style galleries up in the ribbon, so it has to come after the ribbon is built.
  connectStyleGalleries();
  router_.addSweep([this] {
    if (ribbon_) ribbon_->updateStates();
  });
  ribbon_->updateStates();
  return true;
}

// Fields set separately take precedence over the ribbon. The result is null when there are
// neither, as before CreateRibbon.
RibbonFields* CMainFrame::ribbonFields() const {
  if (ribbonFields_) return ribbonFields_;
  return ribbon_;
}

void CMainFrame::AddRecentFont(const FontChoice& font) {
  if (ribbon_) ribbon_->AddRecentFont(font);
}

void CMainFrame::SaveRecentFonts() {
  if (ribbonContents_) ribbonContents_->SaveRecentFonts();
}
