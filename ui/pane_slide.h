#pragma once

// The Slide pane: one thumbnail row per page of the edited project and an empty end row that
// inserts a page; with room enough, the in-effect and out-effect icons beside each thumbnail.

#include "ui/pane_base.h"
#include "ui/pane_layout.h"

class CPreviewDlg : public orvella::PaneBase {
 public:
  CPreviewDlg(orvella::PaneHost* host, QWidget* parent = nullptr);

  void SetProject(CProjectManager* project);
  // Forgets the project and both selections.
  void ClearProject();
  // Selects a page of the array (others are ignored); with `notify` the project's current page
  // follows. Scrolls the page to the top, or only into view.
  void SetCurSel(int page, bool scrollToTop, bool notify);
  int curSel() const { return selected_; }
  // The picked effect icon: its page (-1 none) and kind (-1 none, 0 in-effect, 1 out-effect).
  int iconPage() const { return iconPage_; }
  int iconKind() const { return iconKind_; }
  void ClearIconSelection();

  const orvella::SlideLayout& layout() const { return layout_; }
  // A kSlideHit code for a client point, the page index in `index`.
  int HitTest(QPoint point, int* index) const;

 protected:
  void relayout() override;
  int rangeEnd() const override;
  void paintBuffer(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void click(int hit, int index, Qt::KeyboardModifiers modifiers);
  void insertAtEnd();
  void drawRow(QPainter& painter, int row, int count, int pos);
  void drawIcon(QPainter& painter, int type, const QRect& place);

  orvella::SlideLayout layout_;
  int selected_ = -1;
  int iconPage_ = -1;
  int iconKind_ = -1;
};
