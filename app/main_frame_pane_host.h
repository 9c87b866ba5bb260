#pragma once

// What the page-list panes ask of the main frame, answered by the frame.

#include <QMenu>

#include "app/main_frame.h"
#include "platform/main_frame_mode.h"
#include "ui/pane_host.h"
#include "ui/pane_play.h"

class FramePaneHost final : public orvella::PaneHost {
 public:
  explicit FramePaneHost(CMainFrame& frame) : frame_(frame) {}

  int32_t mode() const override { return orvella::mainFrameMode(); }
  bool pageListFocus() const override { return frame_.pageListFocus(); }
  void setPageListFocus(bool focus) override { frame_.SetPageListFocus(focus, false); }
  int runPageCommand(int32_t command, int32_t index) override {
    CProjectManager* project = frame_.GetActiveProject();
    return project ? project->ExecuteCommand(orvella::CommandValue{index}, command) : 0;
  }
  void runCommand(int32_t command) override { frame_.router_.execute(command); }
  int32_t trackPopupMenu(QMenu& menu, const QPoint& globalPos) override {
    QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
  }
  // The ribbon's effect tab comes with the ribbon.
  void ShowEffectTab(int32_t) override {}
  void TogglePlayMode() override { frame_.OnPlayMode(); }
  // The transition icons come with their own drawings; until then no icon is drawn.
  const QImage* transitionIcon(int32_t) const override { return nullptr; }
  const uint32_t* playFrame() const override { return frame_.m_pPlayFrame.data(); }
  void clearPlayFrame() override { frame_.ClearPlayFrame(); }
  void repaintPlayPanes() override {
    frame_.playDlg_->Refresh();
    frame_.playTextDlg_->Refresh();
  }

 private:
  CMainFrame& frame_;
};

