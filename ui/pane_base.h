#pragma once

// What the four page-list panes share: the bound project, a back buffer the pane paints into and
// copies to the screen, and a vertical scroll bar (40 pixels a line, a page of the visible height
// but at least 100) that keeps its relative position when the pane is resized.

#include <QImage>
#include <QWidget>

#include "ui/pane_thumbnails.h"

class CProjectManager;
class QScrollBar;

namespace orvella {

class PaneHost;

inline constexpr int kPaneScrollBarId = 100;

class PaneBase : public QWidget {
 public:
  PaneBase(PaneHost* host, QWidget* parent);
  ~PaneBase() override;

  CProjectManager* project() const { return project_; }
  // Recomputes the scroll range and repaints; the back buffer is drawn at the next paint, so a
  // hidden pane costs nothing.
  void Refresh();
  // Pages first to last changed, their count did not: only their pictures are checked again.
  // -1 for both: Refresh.
  void RefreshPages(int first, int last);
  // The next paint draws the back buffer again: something the pane shows changed.
  bool stale() const { return dirty_; }
  // One line down for a negative wheel delta, one line up otherwise.
  void ScrollByWheel(int delta);

  QScrollBar* scrollBar() const { return bar_; }
  int scrollPos() const;
  void setScrollPos(int pos);
  int pageStep() const { return pageSize_; }

 protected:
  // The width left of the scroll bar.
  int listWidth() const;
  // Where the scroll bar starts (the Play and Text panes keep their picture above it).
  virtual int scrollTop() const { return 0; }
  // Geometry after a size or project change.
  virtual void relayout() {}
  // The last value of the scroll range as the content ends (the page step is taken off).
  virtual int rangeEnd() const = 0;
  // Whether the back buffer spans the whole client or stops at the scroll bar.
  virtual bool bufferUnderBar() const { return false; }
  virtual void paintBuffer(QPainter& painter) = 0;

  void bind(CProjectManager* project);
  void updateRange();
  // Scrolls so that content from `top` to `bottom` (content coordinates) shows: to `top` when
  // asked or when it is not wholly visible.
  void scrollIntoView(int top, int bottom, bool toTop);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  PaneHost* host_;
  CProjectManager* project_ = nullptr;
  ThumbnailCache thumbnails_;

 private:
  void placeBar();

  QScrollBar* bar_;
  QImage buffer_;
  bool dirty_ = true;
  int pageSize_ = kMinPage;
  int rangeEnd_ = 0;
  static constexpr int kMinPage = 100;
};

}  // namespace orvella
