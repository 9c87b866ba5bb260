/*
 * Passes the page-list panes' requests on to the main frame, so that the panes depend on the
 * PaneHost interface and not on the frame. Page commands go to the active project, other commands
 * to the frame's router, and play picture requests to the frame's buffer and play panes. The
 * object holds just a reference to the frame.
 */
#pragma once

// What the page-list panes ask of the main frame, answered by the frame.

#include <vector>

#include <QMenu>

#include "app/main_frame.h"
#include "platform/main_frame_mode.h"
#include "ui/pane_host.h"
#include "ui/pane_play.h"
#include "ui/transition_icons.h"

class FramePaneHost final : public orvella::PaneHost {
 public:
  // The frame is not owned and must outlive this host.
  explicit FramePaneHost(CMainFrame& frame) : frame_(frame) {}

  int32_t mode() const override { return orvella::mainFrameMode(); }
  bool pageListFocus() const override { return frame_.pageListFocus(); }
  void setPageListFocus(bool focus) override { frame_.SetPageListFocus(focus, false); }
  int runPageCommand(int32_t command, int32_t index) override {
    CProjectManager* project = frame_.GetActiveProject();
    // Without an active project the command is dropped and the result is 0.
    return project ? project->ExecuteCommand(orvella::CommandValue{index}, command) : 0;
  }
  void runCommand(int32_t command) override { frame_.router_.execute(command); }
  int32_t trackPopupMenu(QMenu& menu, const QPoint& globalPos) override {
    QAction* chosen = menu.exec(globalPos);
    // A menu entry carries its number in the action's data; 0 means the menu was dismissed.
    return chosen ? chosen->data().toInt() : 0;
  }
  void ShowEffectTab(int32_t effectType) override { frame_.ShowEffectTab(effectType); }
  void TogglePlayMode() override { frame_.OnPlayMode(); }
  // The 32 x 32 transition icons, drawn once and kept for the run.
  const QImage* transitionIcon(int32_t type) const override {
    // Filled on the first call and not resized later, so the pointers returned below stay valid.
    static const std::vector<QImage> icons = [] {
      std::vector<QImage> all;
      for (int t = 0; t < orvella::kEffectTypeCount; ++t) all.push_back(orvella::transitionIcon(t, 32));
      return all;
    }();
    if (type < 0 || type >= static_cast<int32_t>(icons.size()) || icons[type].isNull()) return nullptr;
    return &icons[type];
  }
  // Points into the frame's own buffer, whose contents change with each new play picture.
  const uint32_t* playFrame() const override { return frame_.m_pPlayFrame.data(); }
  void clearPlayFrame() override { frame_.ClearPlayFrame(); }
  void repaintPlayPanes() override {
    frame_.playDlg_->Refresh();
    frame_.playTextDlg_->Refresh();
  }

 private:
  CMainFrame& frame_;
};

