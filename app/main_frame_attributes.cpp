// The main frame's side of the attribute commands. The ribbon, the Slide pane, the layer buttons,
// the automation dialog and the colour and texture dialogs are joined in here as they come;
// until then each call answers "nothing".

#include <QGuiApplication>

#include "app/main_frame.h"

using namespace orvella;

Qt::KeyboardModifiers CMainFrame::keyModifiers() const { return QGuiApplication::keyboardModifiers(); }

EffectIconChoice CMainFrame::selectedEffectIcon() const { return {}; }

bool CMainFrame::applyAutomationEffect(int32_t /*value*/, int32_t /*command*/) { return false; }

bool CMainFrame::hasAutomationDialog() const { return false; }

void CMainFrame::showLayerInButton(int32_t /*id*/, const stLayer& /*layer*/) {}

void CMainFrame::repaintLayerButtons(int32_t /*selectedId*/) {}

int32_t CMainFrame::ribbonTab() const { return -1; }

void CMainFrame::selectRibbonTab(int32_t /*index*/) {}

std::optional<uint32_t> CMainFrame::chooseSolidColor(uint32_t /*newColor*/, uint32_t /*currentColor*/) {
  return std::nullopt;
}

std::optional<GradientChoice> CMainFrame::chooseGradient(const GradientChoice& /*current*/,
                                                         bool /*shapeFill*/) {
  return std::nullopt;
}

std::optional<QString> CMainFrame::chooseTextureFile() { return std::nullopt; }
