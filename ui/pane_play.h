#pragma once

// The Play and Text panes: the last frame a single-page play rendered on top, then the pages of
// the bound project as thumbnails (Play) or text lines (Text), the play page marked; a click
// makes a page the play page.

#include "ui/pane_base.h"
#include "ui/pane_layout.h"
#include "ui/pane_lines.h"

class CPlayDlg : public orvella::PaneBase {
 public:
  CPlayDlg(orvella::PaneHost* host, QWidget* parent = nullptr);

  // Also blanks the frame picture and scrolls the play page's row to the top.
  void SetProject(CProjectManager* project);
  void ClearProject();
  void EnsureVisible(int page, bool scrollToTop);
  const orvella::PlayLayout& layout() const { return layout_; }
  int HitTest(QPoint point) const;

 protected:
  int scrollTop() const override { return layout_.pictureHeight; }
  bool bufferUnderBar() const override { return true; }
  void relayout() override;
  int rangeEnd() const override;
  void paintBuffer(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  orvella::PlayLayout layout_;
  QFont numberFont_;
};

class CPlayTextDlg : public orvella::PaneBase {
 public:
  CPlayTextDlg(orvella::PaneHost* host, QWidget* parent = nullptr);

  void SetProject(CProjectManager* project);
  void ClearProject();
  void EnsureVisible(int page, bool scrollToTop);
  int GetThumbnailHeight() const { return pictureHeight_; }
  int HitTest(QPoint point) const;
  const orvella::PageLines& lines() const { return lines_; }

 protected:
  int scrollTop() const override { return pictureHeight_; }
  bool bufferUnderBar() const override { return true; }
  void relayout() override;
  int rangeEnd() const override;
  void paintBuffer(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  orvella::PageLines lines_;
  int pictureHeight_ = 0;
};

namespace orvella {

// Makes a page the project's play page under the project's lock, as every other move of the
// play page is made against the engine's thread.
void setPlayPageLocked(CProjectManager& project, int page);

// The frame picture in {0, 0, width, height}: black without a picture, then a white and a black
// one-pixel frame.
void paintPlayPicture(QPainter& painter, const PaneHost& host, const CProjectManager& project,
                      ThumbnailCache& cache, int width, int height);

}  // namespace orvella
