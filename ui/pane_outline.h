#pragma once

// The Outline pane: the text of every page of the edited project, a block of numbered lines per
// page; it selects pages as the Slide pane does.

#include "ui/pane_base.h"
#include "ui/pane_lines.h"

class CTextDlg : public orvella::PaneBase {
 public:
  CTextDlg(orvella::PaneHost* host, QWidget* parent = nullptr);

  void SetProject(CProjectManager* project);
  void ClearProject();
  void ResetSelection() { selected_ = -1; }
  void SetCurSel(int page, bool scrollToTop, bool notify);
  int curSel() const { return selected_; }
  // The page whose lines hold a client point; -1 for none.
  int HitTest(QPoint point) const;
  const orvella::PageLines& lines() const { return lines_; }

 protected:
  void relayout() override;
  int rangeEnd() const override;
  void paintBuffer(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  orvella::PageLines lines_;
  int selected_ = -1;
};
