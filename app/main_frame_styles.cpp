// The main frame's side of the style galleries: what the style commands ask of it.

#include <QGuiApplication>

#include "app/editor_view.h"
#include "app/main_frame.h"
#include "app/style_commands.h"
#include "objects/command_ids.h"
#include "platform/strings.h"
#include "project/page_manager.h"
#include "ui/image_file_dialog.h"

using namespace orvella;

CPageManager* CMainFrame::styleCurrentPage() { return GetCurrentPage(); }

int32_t CMainFrame::styleCurrentLayerCommand() const {
  // The layer buttons come with the ribbon; until then styles go to the fill layer.
  return kCmdFillLayer;
}

bool CMainFrame::styleKoreanSample() const { return uiLanguage() == kLanguageKorean; }

bool CMainFrame::styleRouteAttribute(const CommandValue& value, int32_t command) {
  CPageManager* page = GetCurrentPage();
  return page && page->ExecuteCommand(value, command) != 0;
}

bool CMainFrame::styleCtrlHeld() const {
  return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
}

QStringList CMainFrame::styleChooseImageFiles() {
  CImageFileDialog dialog;
  if (dialog.Run(false, loadString(15821), loadString(7017), QString(), true, 0, nullptr, this) != 1)
    return {};
  return dialog.paths();
}

void CMainFrame::stylePageChanged() {
  RepaintPagePanes();
  if (CLumatixView* view = GetActiveView()) view->update();
}
