#pragma once

// The editor view of one project: the current page laid out at a zoom that fits, its pixels, the
// grey surround, the scroll bars of roll and crawl pages, and the turning of mouse, keyboard,
// wheel and input-method events into page operations. The page does the hit testing, the drags
// and the drawing; the view paints the page's pixels 1:1 and the drag outlines over them.

#include <cstdint>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "app/command_router.h"
#include "project/page_host.h"
#include "render/rect_i.h"

class CLumatixDoc;
class ShellFrame;
class CPageManager;
class CProjectManager;
class QPainter;
class QScrollBar;

namespace orvella {

// The surround and an empty page, RGB(144, 153, 174).
inline constexpr uint32_t kSurroundColor = 0xFF9099AEu;

// The zoomed page size: the largest size, in 5 % steps, that fits the client area less the
// margins of the page type; SD projects from 150 % down, HD from 100 % down, 16 sizes each.
QSize zoomedPageSize(QSize frame, QSize client, int pageType, int scrollBarWidth,
                     int scrollBarHeight);
// Where the page sits in the client area for its type.
RectI pageRectFor(QSize zoomed, QSize client, int pageType, int scrollBarWidth,
                  int scrollBarHeight);
// A scroll request on a bar of range min..max with page step `page`: the new position.
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
int scrollPosition(ScrollRequest request, int position, int min, int max, int page);

}  // namespace orvella

class CLumatixView : public QWidget, public orvella::PageView, public orvella::CommandTarget {
 public:
  CLumatixView(ShellFrame& frame, QWidget* parent);
  ~CLumatixView() override;

  void setDocument(CLumatixDoc* doc);
  CLumatixDoc* document() const { return doc_; }
  CProjectManager* project() const;
  CPageManager* currentPage() const;

  // Page Up, Page Down, Home or End as the editor takes them.
  void handlePageKey(int vk) { handleEditKey(vk, false); }
  // The editor's page moves, from those keys and from the play keys while the play panes are
  // closed.
  enum class PageMove { kPrevious, kNext, kFirst, kLast };
  void movePage(PageMove move);
  // Recomputes the zoom and page rectangle for the current page and repaints.
  void relayout();
  // The document's save, from the auto-save timer.
  void OnAutoSave();
  // A drag or a text edit is running.
  bool isTracking() const;
  // The page's size at the zoom it is shown at; a crawl's page rectangle is wider.
  QSize shownPageSize() const { return zoomed_; }
  // The page surface as last painted (tests and the benchmark).
  const QImage& pageSurface() const { return pagePixels_; }

  // PageView.
  bool isLayoutDone() const override { return layoutDone_; }
  orvella::RectI pageRect() const override { return pageRect_; }
  QPainter* drawingSurface() override { return painter_.get(); }
  void SetPageLayout(int32_t pageType, bool showScrollBars) override;
  int32_t SetVertScroll(int32_t position, int32_t maximum) override;
  int32_t SetHorzScroll(int32_t position, int32_t maximum) override;
  void invalidate(const orvella::RectI& clientRect) override;
  void invalidateAll() override;
  void updateNow() override { repaint(); }

  // CommandTarget.
  Action action(int id) override;
  bool onUpdate(int id, orvella::CommandState* state) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void allocateSurfaces();
  void placeScrollBars();
  void showScrollBarsFor(int pageType);
  void onScrolled(bool vertical, int position);
  void handleEditKey(int vk, bool shift);
  void updateCursor(const QPoint& at);
  void cancelTracking();
  bool editingText() const;
  void stopEditing();
  // The open form of the image file dialog, with its preview; empty when cancelled.
  QString chooseImageFile(const QString& filter);
  void insertFromDialog(int command);
  void insertAnimation();
  int scrollBarWidth() const;
  int scrollBarHeight() const;

  ShellFrame& frame_;
  CLumatixDoc* doc_ = nullptr;  // borrowed from the child frame
  QScrollBar* vbar_;
  QScrollBar* hbar_;
  int layoutMode_ = 0;
  QSize zoomed_;
  orvella::RectI pageRect_;
  QImage pagePixels_;
  // The page with a drag's outlines inverted into it; made with the page surface, so a drag
  // step allocates nothing.
  QImage dragPixels_;
  std::unique_ptr<QPainter> painter_;
  bool layoutDone_ = false;
  bool contextMenuOpen_ = false;
  QTimer caretBlink_;
  bool caretOn_ = true;
};
