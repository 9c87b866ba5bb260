#pragma once

// The main frame's four docking panes (550 Slide, 551 Outline, 553 Play, 554 Text) and what they
// ask of the frame: the page pane is the Slide or the Outline pane, the play pane the Play or the
// Text pane. It also keeps the last single-page play frame the play panes show.

#include <cstdint>
#include <vector>

#include "project/project_listener.h"
#include "ui/pane_host.h"

class CPlayDlg;
class CPlayTextDlg;
class CPreviewDlg;
class CProjectManager;
class CTextDlg;
class QDockWidget;
class QMainWindow;
class ShellFrame;

namespace orvella {
class MainFrameCalls;
}

class FramePanes final : public orvella::PaneHost, public orvella::ProjectListener {
 public:
  // The panes act on the shell's active project and route its commands; `calls` takes the effect
  // tab and play mode.
  FramePanes(ShellFrame& shell, orvella::MainFrameCalls& calls);

  // Makes the panes and docks them into the window.
  void build(QMainWindow& window);
  // The window is closing: a pane that comes forward no longer catches up.
  void setClosing() { closing_ = true; }

  bool ArePlayPanesOpen() const;
  void OpenPlayPanes();
  void ClosePlayPanes();
  // A frame of single-page play, scaled to the project's thumbnail size.
  void ShowPlayFrame(const uint32_t* pixels, int width, int height);
  // A wheel delta the frame received, for the page pane.
  void ScrollPagePane(int delta);
  // Play mode was entered: the page panes draw it.
  void modeChanged();

  // ProjectListener, the one road from the project to the panes: the page panes follow the pages
  // and the current page, the play panes the pages and the play page.
  void pagesChanged(int32_t first, int32_t last, orvella::PageChange what) override;
  void currentPageChanged(int32_t index, int32_t count, orvella::CurrentChange how, bool rowToTop) override;
  void playPageChanged(int32_t index) override;
  void projectBound(CProjectManager& project) override;
  void projectUnbound() override;

  CPreviewDlg* slideDlg() const { return slideDlg_; }
  CTextDlg* outlineDlg() const { return outlineDlg_; }
  CPlayDlg* playDlg() const { return playDlg_; }
  CPlayTextDlg* playTextDlg() const { return playTextDlg_; }

  // PaneHost.
  int32_t mode() const override;
  bool pageListFocus() const override { return m_bPageListFocus != 0; }
  void SetPageListFocus(bool focus, bool reload) override;
  int runPageCommand(int32_t command, int32_t index) override;
  void runCommand(int32_t command) override;
  int32_t trackPopupMenu(QMenu& menu, const QPoint& globalPos) override;
  void SelectLayerButton(int32_t id) override;
  void ShowEffectTab(int32_t effectType) override;
  void OnPlayMode() override;
  const QImage* transitionIcon(int32_t type) const override;
  const uint32_t* playFrame() const override { return m_pPlayFrame.data(); }
  void ClearPlayFrame() override;

 private:
  void onPaneShown(QDockWidget* pane);
  // The play frame changed (not the project): the play panes draw it.
  void repaintPlayPanes();
  // The page panes select `index`; `rowToTop` scrolls its row to the top even when it is in view.
  void ResetPagePane(int32_t index, bool rowToTop);
  void ReloadPagePane();
  // Pages first to last (-1, -1: all) in all four panes.
  void RepaintPagePanes(int32_t first, int32_t last);
  void ResetPlayPane();
  void BindPanes(CProjectManager* project);
  void UnbindPanes();
  // The active project learns whether both play panes are open.
  void tellPlayPanes();

  ShellFrame& shell_;
  orvella::MainFrameCalls& calls_;
  int32_t m_bPageListFocus = 0;
  std::vector<uint32_t> m_pPlayFrame;  // thumbnail-sized, at most 300 x 225
  bool closing_ = false;
  QDockWidget* slidePane_ = nullptr;
  QDockWidget* outlinePane_ = nullptr;
  QDockWidget* playPane_ = nullptr;
  QDockWidget* textPane_ = nullptr;
  CPreviewDlg* slideDlg_ = nullptr;
  CTextDlg* outlineDlg_ = nullptr;
  CPlayDlg* playDlg_ = nullptr;
  CPlayTextDlg* playTextDlg_ = nullptr;
};
