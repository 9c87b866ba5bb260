/*
 * Draws two panes that keep the play frame fixed above a scrolling list of pages, one list made of
 * thumbnails and the other of text blocks. Both paint the list first and the picture last, so a
 * row that is partly scrolled under the picture is covered by it. A left click runs from HitTest
 * to setPlayPageLocked and then Refresh. The marked page is read from the project at paint time,
 * so neither pane stores a selection.
 */
#include "ui/pane_play.h"

#include <mutex>

#include <QMouseEvent>
#include <QPainter>

#include "project/project_manager.h"
#include "ui/pane_host.h"
#include "ui/pane_paint.h"
#include "ui/pane_text_blocks.h"

using namespace orvella;

namespace {

constexpr uint32_t kThumbBackground = 0xEEDDCE;
constexpr uint32_t kTextBackground = 0xF8F8F8;
constexpr uint32_t kPlayPage = 0x0000FF;

double thumbRatio(const CProjectManager* project) {
  const QSize size = project ? project->thumbnailSize() : kThumbHD;
  // Height over width: a 320 x 180 thumbnail gives 0.5625, which makes the picture of a
  // 400-pixel-wide text pane 225 pixels high. A zero width gives 0.0 instead of a division by
  // zero.
  return size.width() > 0 ? static_cast<double>(size.height()) / size.width() : 0.0;
}

// The play page's index, -1 when the project has none.
int playPageIndex(const CProjectManager& project) {
  return project.playPage() ? project.GetPlayPageIndex() : -1;
}

}  // namespace

namespace orvella {

void setPlayPageLocked(CProjectManager& project, int page) {
  // Held over both the lookup and the assignment, so the page cannot change between the two for
  // others who take this lock. An index that yields no page leaves the play page as it was.
  std::lock_guard guard(project.lock());
  if (CPageManager* target = project.GetPage(page)) project.SetPlayPage(target);
}

void paintPlayPicture(QPainter& painter, const PaneHost& host, const CProjectManager& project,
                      ThumbnailCache& cache, int width, int height) {
  const QRect area(0, 0, width, height);
  const QSize size = project.thumbnailSize();
  // The host's address is the cache key of the play frame, which lets it share one cache with the
  // pages, keyed by their own addresses.
  const QImage& picture = cache.get(&host, host.playFrame(), size.width(), size.height(), area.size());
  if (!picture.isNull())
    painter.drawImage(0, 0, picture);
  else
    painter.fillRect(area, Qt::black);
  frameRect(painter, area, Qt::white);
  frameRect(painter, area.adjusted(1, 1, -1, -1), Qt::black);
}

}  // namespace orvella

// Play pane ------------------------------------------------------------------------------------

CPlayDlg::CPlayDlg(PaneHost* host, QWidget* parent) : PaneBase(host, parent) {
  numberFont_ = font();
  numberFont_.setWeight(QFont::DemiBold);
  // scrollTop() reads layout_, so it is filled before a project is bound; thumbRatio then falls
  // back on kThumbHD.
  relayout();
}

void CPlayDlg::relayout() { layout_ = playLayout(width(), listWidth(), thumbRatio(project_)); }

int CPlayDlg::rangeEnd() const {
  // Needs a bound project, since the page count is read from it.
  return std::max(layout_.contentHeight(project_->pageCount()), pageStep()) - 1;
}

void CPlayDlg::SetProject(CProjectManager* project) {
  bind(project);
  if (project) {
    host_->ClearPlayFrame();
    EnsureVisible(project->GetPlayPageIndex(), true);
  }
  Refresh();
}

void CPlayDlg::ClearProject() {
  bind(nullptr);
  Refresh();
}

void CPlayDlg::EnsureVisible(int page, bool scrollToTop) {
  if (!project_ || page < 0 || page >= project_->pageCount()) return;
  const int top = page * layout_.rowPitch();
  // The range ends one gap past the row: with a pitch of 100, page 3 spans 300 to 400 plus
  // kPaneRowGap.
  scrollIntoView(top, top + layout_.rowPitch() + kPaneRowGap, scrollToTop);
  Refresh();
}

int CPlayDlg::HitTest(QPoint point) const {
  if (!project_) return -1;
  return playHitTest(layout_, project_->pageCount(), scrollPos(), point);
}

void CPlayDlg::paintBuffer(QPainter& painter) {
  painter.fillRect(rect(), colorRef(kThumbBackground));
  if (!project_) return;
  const int pos = scrollPos();
  const int count = project_->pageCount();
  // Keeps the division below valid when the layout has no row height.
  const int pitch = std::max(layout_.rowPitch(), 1);
  const int playIndex = playPageIndex(*project_);
  painter.setFont(numberFont_);
  // Starts early rather than late: with a pitch of 100, a gap of 10, thumbnails 90 high and pos
  // 350, the first row is (350 - 100) / 100 = 2. Near the top the value turns negative and is
  // raised to 0. The two tests in the loop drop rows outside the visible part.
  for (int row = std::max((pos - kPaneRowGap - layout_.thumbHeight) / pitch, 0); row < count; ++row) {
    const QRect thumb = layout_.thumbRect(row, pos);
    if (thumb.top() > height()) break;
    if (thumb.bottom() < layout_.pictureHeight) continue;
    const CPageManager* page = project_->GetPage(row);
    // Only rows that reach this point ask the cache for a picture, so the others become candidates
    // for removal at endPaint().
    painter.drawImage(thumb.topLeft(), thumbnails_.get(page, page->thumbnailPixels(), page->thumbnailWidth(),
                                                       page->thumbnailHeight(), thumb.size()));
    painter.setPen(Qt::white);
    painter.drawText(thumb.adjusted(4, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     QString::number(row + 1));
    // The frame lies in the two pixels around the thumbnail and hides none of it.
    if (row == playIndex) frameRect(painter, thumb.adjusted(-2, -2, 2, 2), colorRef(kPlayPage), 2);
  }
  paintPlayPicture(painter, *host_, *project_, thumbnails_, width(), layout_.pictureHeight);
}

void CPlayDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !project_) return;
  const int page = HitTest(event->position().toPoint());
  if (page < 0) return;
  setPlayPageLocked(*project_, page);
  Refresh();
}

// Text pane ------------------------------------------------------------------------------------

CPlayTextDlg::CPlayTextDlg(PaneHost* host, QWidget* parent) : PaneBase(host, parent) {}

void CPlayTextDlg::relayout() {
  // Based on width() and not listWidth(), because the picture is painted across the full width,
  // over the scroll bar's column too.
  pictureHeight_ = static_cast<int>(width() * thumbRatio(project_));
  if (project_)
    lines_.sync(project_->pages());
  else
    lines_.clear();
}

int CPlayTextDlg::rangeEnd() const {
  return std::max(lines_.totalLines() * kPaneLineHeight, pageStep()) - 1;
}

void CPlayTextDlg::SetProject(CProjectManager* project) {
  bind(project);
  if (project) EnsureVisible(project->GetPlayPageIndex(), true);
  Refresh();
}

void CPlayTextDlg::ClearProject() {
  bind(nullptr);
  Refresh();
}

void CPlayTextDlg::EnsureVisible(int page, bool scrollToTop) {
  if (!project_ || page < 0 || page >= project_->pageCount()) return;
  // Syncs the lines first, as the scroll target is computed from them; the next test then checks
  // the page against the synced index.
  relayout();
  if (page >= lines_.pageCount()) return;
  const int top = lines_.firstLine(page) * kPaneLineHeight;
  scrollIntoView(top, top + lines_.lines(page) * kPaneLineHeight, scrollToTop);
  Refresh();
}

int CPlayTextDlg::HitTest(QPoint point) const {
  // A block scrolled up behind the picture must not take clicks made on the picture.
  if (!project_ || point.y() < pictureHeight_) return -1;
  return textBlockAt(lines_, pictureHeight_ - scrollPos(), point.y());
}

void CPlayTextDlg::paintBuffer(QPainter& painter) {
  painter.fillRect(rect(), colorRef(kTextBackground));
  if (!project_) return;
  const int playIndex = playPageIndex(*project_);
  const QColor red = colorRef(kPlayPage);
  paintTextBlocks(painter, lines_, TextBlockStyle{27, 34, 29}, pictureHeight_ - scrollPos(), listWidth(),
                  pictureHeight_, height(), [&](int page) { return page == playIndex ? red : QColor(); });
  paintPlayPicture(painter, *host_, *project_, thumbnails_, width(), pictureHeight_);
}

void CPlayTextDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !project_) return;
  const int page = HitTest(event->position().toPoint());
  if (page < 0) return;
  setPlayPageLocked(*project_, page);
  Refresh();
}
