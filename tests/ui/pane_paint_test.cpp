// What the panes show, read back from their pictures on small projects whose thumbnails are one
// colour each.

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include "project/page_thumbnail.h"
#include "tests/ui/pane_fixture.h"
#include "ui/pane_outline.h"
#include "ui/pane_play.h"
#include "ui/pane_slide.h"
#include "ui/pane_thumbnails.h"

namespace orvella::test {
namespace {

// The alpha byte is masked off so that a pixel compares equal to a plain 0xRRGGBB value.
QRgb rgb(const QImage& image, QPoint p) { return image.pixel(p) & 0xFFFFFF; }

constexpr QRgb kOrange = 0xFF8040;
constexpr QRgb kBlue = 0x3D6CC0;
constexpr QRgb kSlideBack = 0xCEDDEE;
constexpr QRgb kRed = 0xFF0000;

// The three thumbnails get the colours 0x102030, 0x204060 and 0x306090, none of which is a frame
// or background colour, so a pixel read beside a thumbnail cannot be mistaken for its picture.
struct SlidePaint : PaneProject {
  SlidePaint() : PaneProject(3) {
    for (int i = 0; i < 3; ++i) fillThumbnail(*project.GetPage(i), 0x102030 * (i + 1));
    pane.resize(300, 600);
    pane.show();
    pane.SetProject(&project);
  }
  CPreviewDlg pane{&host};
};

TEST(SlidePanePicture, SelectionFrameIsOrangeWithThePageListFocusElseBlue) {
  SlidePaint p;
  const QRect first = p.pane.layout().thumbRect(0, 0);
  const QRect second = p.pane.layout().thumbRect(1, 0);
  // The frame lies outside the thumbnail, on the 3 pixels left of its edge. This point is the
  // middle one, and the pixel 4 to the left is background again.
  const QPoint ring(first.left() - 2, first.center().y());
  for (const auto& [focus, colour] : {std::pair{true, kOrange}, std::pair{false, kBlue}}) {
    p.host.focus = focus;
    // Changing the host's focus field tells the pane nothing, so it is refreshed before the
    // picture is taken.
    p.pane.Refresh();
    const QImage shot = p.pane.grab().toImage();
    EXPECT_EQ(rgb(shot, ring), colour) << focus;
    EXPECT_EQ(rgb(shot, {first.left() - 4, first.center().y()}), kSlideBack) << "3 pixels wide";
    EXPECT_EQ(rgb(shot, {second.left() - 2, second.center().y()}), kSlideBack) << "not selected";
  }
  // A multi-selected page is framed too.
  p.project.ExecuteCommand(CommandValue{2}, kCmdAddToMultiSelection);
  p.pane.Refresh();
  const QRect third = p.pane.layout().thumbRect(2, 0);
  // The loop ended without focus, so the multi-selected page has the blue frame.
  EXPECT_EQ(rgb(p.pane.grab().toImage(), {third.left() - 2, third.center().y()}), kBlue);
}

TEST(SlidePanePicture, ThumbnailsAreDrawnUprightWithoutTheirAlpha) {
  SlidePaint p;
  CPageManager& page = *p.project.GetPage(1);
  // Stored bottom row first: the first half of the rows is the picture's lower half. Alpha 0, as
  // a thumbnail may carry, must not make the picture vanish.
  auto* pixels = reinterpret_cast<uint32_t*>(page.thumbnailPixels());
  const int w = page.thumbnailWidth(), h = page.thumbnailHeight();
  std::fill(pixels, pixels + w * (h / 2), 0x00C00000u);
  std::fill(pixels + w * (h / 2), pixels + w * h, 0x000000C0u);
  p.pane.Refresh();
  const QImage shot = p.pane.grab().toImage();
  const QRect thumb = p.pane.layout().thumbRect(1, 0);
  // The upper part of the picture comes from the second half of the stored rows. Both points lie 3
  // pixels inside the thumbnail, away from its edges and from the seam in the middle.
  EXPECT_EQ(rgb(shot, {thumb.center().x(), thumb.top() + 3}), 0x0000C0u);
  EXPECT_EQ(rgb(shot, {thumb.center().x(), thumb.bottom() - 3}), 0xC00000u);
}

// Page 0 has types 35 and 34, page 1 has 2 and -1, page 2 has 2 and 34. Types 35 and -1 lie
// outside the known ones, so the host is asked for four icons, not six.
TEST(SlidePanePicture, IconsOnlyForKnownTransitionTypes) {
  SlidePaint p;
  for (int i = 0; i < 3; ++i) {
    stPageEffect effect = p.project.GetPage(i)->effect();
    effect.inType = i == 0 ? 35 : 2;
    effect.outType = i == 1 ? -1 : 34;
    p.project.GetPage(i)->setEffect(effect);
  }
  p.host.iconsAsked.clear();
  p.pane.Refresh();
  p.pane.grab();
  // Sorted because only which icons are asked for matters, not the order in which the rows paint
  // them.
  std::sort(p.host.iconsAsked.begin(), p.host.iconsAsked.end());
  EXPECT_EQ(p.host.iconsAsked, (std::vector<int32_t>{2, 2, 34, 34}));
}

TEST(SlidePanePicture, PaintsFromThePagesPixelsNeverFromTheirFiles) {
  QTemporaryDir folder;
  struct Document : ProjectDocument {
    QString root;
    QString dataFolder() const override { return root + "/Data/"; }
    QString objectFolder() const override { return root + "/Object/"; }
  } document;
  document.root = folder.path();
  // QTemporaryDir makes only the root folder, so the data folder is made before the page array is
  // built.
  QDir().mkpath(document.dataFolder());
  PaneProjectFrame frame;
  CProjectManager project;
  project.SetDocView(&document, nullptr, &frame);
  project.BuildPageArray();
  FakePaneHost host(frame, project);
  CPageManager& page = *project.GetPage(0);
  ASSERT_FALSE(page.thumbnailName().isEmpty());
  fillThumbnail(page, 0x20A040);
  // The file on disk now holds another picture than the page: the pane shows the page's.
  const std::vector<uint32_t> other(300 * 170, 0xFF0000u);
  ASSERT_TRUE(RewritePageThumbnail(document.dataFolder(), page.thumbnailName(),
                                   {reinterpret_cast<const uint8_t*>(other.data()), other.size() * 4}, 300, 170));
  CPreviewDlg pane(&host);
  pane.resize(300, 400);
  pane.show();
  pane.SetProject(&project);
  const QPoint centre = pane.layout().thumbRect(0, 0).center();
  EXPECT_EQ(rgb(pane.grab().toImage(), centre), 0x20A040u);
  // A change of the page's pixels shows at the next refresh.
  fillThumbnail(page, 0x4060F0);
  pane.Refresh();
  EXPECT_EQ(rgb(pane.grab().toImage(), centre), 0x4060F0u);
}

TEST(PlayPanePicture, ThePlayPageIsFramedRedAndAClickMovesIt) {
  PaneProject p(3);
  for (int i = 0; i < 3; ++i) fillThumbnail(*p.project.GetPage(i), 0x808080);
  p.project.SetPlayPage(p.project.GetPage(1));
  p.host.picture.assign(300 * 170, 0x00FFFF00u);
  CPlayDlg pane(&p.host);
  pane.resize(170, 600);
  pane.show();
  pane.SetProject(&p.project);
  // SetProject calls ClearPlayFrame on the host, which zeroes the picture. It therefore has to be
  // filled again before the pane can be seen to draw a frame.
  EXPECT_EQ(p.host.picture.front(), 0u) << "binding blanks the last frame";
  p.host.picture.assign(300 * 170, 0x00FFFF00u);
  pane.Refresh();
  const PlayLayout& l = pane.layout();
  // The scroll position is read at each call, so the point stays on the row's frame even if the
  // pane has scrolled to the play page.
  auto ring = [&](int row) { return QPoint(l.thumbRect(row, pane.scrollPos()).left() - 1, l.thumbRect(row, pane.scrollPos()).center().y()); };
  QImage shot = pane.grab().toImage();
  EXPECT_EQ(rgb(shot, ring(1)), kRed);
  EXPECT_EQ(rgb(shot, ring(0)), kSlideBack);
  EXPECT_EQ(rgb(shot, {85, l.pictureHeight / 2}), 0xFFFF00u) << "the last frame";
  // The picture has an edge of its own: the corner pixel is white and the next one inwards black,
  // although the frame is all yellow.
  EXPECT_EQ(rgb(shot, {0, 0}), 0xFFFFFFu);
  EXPECT_EQ(rgb(shot, {1, 1}), 0x000000u);

  click(pane, l.thumbRect(2, pane.scrollPos()).center());
  EXPECT_EQ(p.project.GetPlayPageIndex(), 2);
  shot = pane.grab().toImage();
  EXPECT_EQ(rgb(shot, ring(2)), kRed);
  EXPECT_EQ(rgb(shot, ring(1)), kSlideBack);

  // An empty vector makes playFrame() return null, which is another case than the zeroed frame
  // after binding.
  p.host.picture.clear();
  pane.Refresh();
  EXPECT_EQ(rgb(pane.grab().toImage(), {85, l.pictureHeight / 2}), 0x000000u) << "no frame: black";
}

// Each text line is 18 pixels high and `\r` starts a new one. An empty text still counts as one
// line, else page 1 would start at y 0 and the empty page could not be clicked.
TEST(TextPanes, AnEmptyTextTakesOneLineAndAnEditedTextIsCountedAgain) {
  PaneProject p(3);
  p.setText(1, "one\rtwo");
  p.setText(2, "three");
  CTextDlg outline(&p.host);
  outline.resize(260, 400);
  outline.show();
  outline.SetProject(&p.project);
  // Page 0 (empty) on line 0, page 1 on lines 1 and 2, page 2 on line 3.
  const struct {
    int y, page;
  } hits[] = {{0, 0}, {17, 0}, {18, 1}, {53, 1}, {54, 2}, {71, 2}, {72, -1}};
  // Both edges of each page are tried: page 1 has two lines, so it runs from 18 to 53, and 72 is
  // the first pixel below the last line.
  for (const auto& h : hits) EXPECT_EQ(outline.HitTest({60, h.y}), h.page) << h.y;

  p.host.focus = true;
  outline.Refresh();
  QImage shot = outline.grab().toImage();
  EXPECT_EQ(rgb(shot, {36, 9}), kOrange) << "the selected empty page's band";
  EXPECT_EQ(rgb(shot, {35, 9}), 0u) << "its frame";
  EXPECT_EQ(rgb(shot, {36, 27}), 0xF8F8F8u);
  p.host.focus = false;
  outline.Refresh();
  EXPECT_EQ(rgb(outline.grab().toImage(), {36, 9}), 0xAAAAAAu);

  p.setText(0, "a\rb\rc");
  outline.Refresh();
  EXPECT_EQ(outline.HitTest({60, 50}), 0);
  EXPECT_EQ(outline.HitTest({60, 60}), 1);

  CPlayTextDlg text(&p.host);
  text.resize(170, 400);
  text.show();
  p.project.SetPlayPage(p.project.GetPage(2));
  text.SetProject(&p.project);
  // The points below assume an unscrolled text, while page 2 is already the play page when the
  // pane is bound.
  text.setScrollPos(0);
  const int ph = text.GetThumbnailHeight();
  EXPECT_EQ(ph, 96);
  // Page 2 now starts on line 5.
  shot = text.grab().toImage();
  EXPECT_EQ(rgb(shot, {31, ph + 5 * 18 + 9}), kRed);
  EXPECT_EQ(rgb(shot, {31, ph + 4 * 18 + 9}), 0xF8F8F8u);
  click(text, {60, ph + 18 + 9});
  EXPECT_EQ(p.project.GetPlayPageIndex(), 0);
}

TEST(PaneScrolling, ResizeKeepsTheRelativePositionAndTheWheelStepsALine) {
  PaneProject p(40);
  CPreviewDlg pane(&p.host);
  pane.resize(300, 500);
  pane.show();
  pane.SetProject(&p.project);
  QScrollBar* bar = pane.scrollBar();
  EXPECT_EQ(bar->singleStep(), 40);
  EXPECT_EQ(bar->pageStep(), 500);
  pane.setScrollPos(bar->maximum() / 2);
  const int wide = pane.scrollPos();
  // The position is compared as a share of the scroll range, because narrower thumbnails make the
  // rows and so the whole range shorter. The small tolerance below allows for rounding to whole
  // pixels.
  const double before = static_cast<double>(pane.scrollPos()) / pane.layout().rangeEnd(40);
  pane.resize(200, 500);
  const double after = static_cast<double>(pane.scrollPos()) / pane.layout().rangeEnd(40);
  EXPECT_NEAR(after, before, 0.005);
  EXPECT_LT(pane.scrollPos(), wide) << "smaller rows, smaller position";

  const int pos = pane.scrollPos();
  pane.ScrollByWheel(-120);
  EXPECT_EQ(pane.scrollPos(), pos + 40);
  pane.ScrollByWheel(120);
  // A delta of 0 steps up just as a positive one does: from pos + 40 the 120 leads to pos and the
  // 0 to pos - 40.
  pane.ScrollByWheel(0);
  EXPECT_EQ(pane.scrollPos(), pos - 40);
  pane.resize(200, 60);
  EXPECT_EQ(bar->pageStep(), 100) << "a page is never less than 100 pixels";
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

// The second argument of SetCurSel puts the row at the top, or when false scrolls only as far as
// needed to show it. The third decides whether the project is told.
TEST(PaneScrolling, SelectingScrollsToTheTopOrOnlyIntoView) {
  PaneProject p(20);
  CPreviewDlg pane(&p.host);
  pane.resize(300, 500);
  pane.show();
  pane.SetProject(&p.project);
  const int pitch = pane.layout().rowPitch();
  // Two whole rows must fit in the view, else page 6 would not be on show below page 5 and the
  // second selection would scroll.
  ASSERT_GT(500, 2 * pitch);

  // Valid pages are 0 to 19, so 20 is the first one past the end.
  pane.SetCurSel(20, true, true);
  pane.SetCurSel(-1, true, true);
  EXPECT_TRUE(p.host.commands.empty()) << "pages outside the array are ignored";
  EXPECT_EQ(pane.curSel(), 0);

  pane.SetCurSel(5, true, true);
  EXPECT_EQ(p.host.commands, (std::vector<Command>{{640, 5}}));
  EXPECT_EQ(pane.scrollPos(), 5 * pitch);
  pane.SetCurSel(6, false, true);
  EXPECT_EQ(pane.scrollPos(), 5 * pitch) << "the next row shows already";
  pane.SetCurSel(0, false, false);
  EXPECT_EQ(pane.scrollPos(), 0);
  // The two commands are the selections of 5 and 6. The pane moves to page 0 alone, and the
  // project stays on 6.
  EXPECT_EQ(p.host.commands.size(), 2u) << "without notify the project is not asked";
  EXPECT_EQ(p.project.currentIndex(), 6);
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

TEST(PaneThumbnails, ScaledOnceKeptWhileOnScreenAndMadeAgainAfterARefresh) {
  PaneProject p(40);
  for (int i = 0; i < 40; ++i) fillThumbnail(*p.project.GetPage(i), 0x204060);
  CPreviewDlg pane(&p.host);
  pane.resize(300, 500);
  pane.show();
  pane.SetProject(&p.project);
  const QPoint centre = pane.layout().thumbRect(0, 0).center();
  ASSERT_EQ(rgb(pane.grab().toImage(), centre), 0x204060u);

  // A scroll step draws what it has: the new pixels show only once the page change is told.
  fillThumbnail(*p.project.GetPage(0), 0xA0C0E0);
  // 40 pixels are less than a row, so page 0 stays partly on screen and its scaled picture is kept
  // through both paints.
  pane.setScrollPos(40);
  pane.grab();
  pane.setScrollPos(0);
  EXPECT_EQ(rgb(pane.grab().toImage(), centre), 0x204060u);
  pane.Refresh();
  EXPECT_EQ(rgb(pane.grab().toImage(), centre), 0xA0C0E0u);

  // The cache is used directly here, with the address of the vector as the key. An equal
  // constBits() pointer means that the same scaled image came back and no new one was made.
  ThumbnailCache cache;
  std::vector<uint32_t> pixels(300 * 170, 0x123456u);
  const QImage& first = cache.get(&pixels, pixels.data(), 300, 170, {150, 85});
  const uchar* bits = first.constBits();
  EXPECT_EQ(cache.get(&pixels, pixels.data(), 300, 170, {150, 85}).constBits(), bits);
  // Invalidating does not drop the images; it makes the next get() check whether the pixels have
  // changed.
  cache.invalidate();
  EXPECT_EQ(cache.get(&pixels, pixels.data(), 300, 170, {150, 85}).constBits(), bits)
      << "unchanged pixels are not scaled again";
  // Scaling 170 rows to 85 makes each row out of two, so 600 pixels of one colour fill exactly one
  // scaled row, number 84 at the bottom.
  std::fill_n(pixels.begin(), 300 * 2, 0x654321u);  // the two rows that make the last one
  cache.invalidate();
  EXPECT_EQ(cache.get(&pixels, pixels.data(), 300, 170, {150, 85}).pixel(0, 84) & 0xFFFFFF, 0x654321u)
      << "the first stored row is the bottom one";
  // Another target size gives a new image without a call to invalidate().
  EXPECT_EQ(cache.get(&pixels, pixels.data(), 300, 170, {100, 56}).size(), QSize(100, 56));
  // endPaint() drops the images that were not asked for since beginPaint(), here all of them.
  cache.beginPaint();
  cache.endPaint();
  EXPECT_EQ(cache.size(), 0u) << "nothing on screen, nothing kept";
  EXPECT_TRUE(cache.get(&pixels, nullptr, 300, 170, {150, 85}).isNull());
}

// A notice over some pages re-checks their pictures alone; one over every page, all of them.
TEST(PaneThumbnails, ARefreshOfSomePagesChecksOnlyTheirPictures) {
  PaneProject p(3);
  for (int i = 0; i < 3; ++i) fillThumbnail(*p.project.GetPage(i), 0x204060);
  CPreviewDlg pane(&p.host);
  pane.resize(300, 900);
  pane.show();
  pane.SetProject(&p.project);
  const QPoint first = pane.layout().thumbRect(0, 0).center();
  const QPoint second = pane.layout().thumbRect(1, 0).center();
  pane.grab();
  for (int i = 0; i < 2; ++i) fillThumbnail(*p.project.GetPage(i), 0xA0C0E0);
  pane.RefreshPages(1, 1);
  QImage shown = pane.grab().toImage();
  EXPECT_EQ(rgb(shown, first), 0x204060u) << "page 1 was not named";
  EXPECT_EQ(rgb(shown, second), 0xA0C0E0u);
  // -1 for both arguments stands for every page, so page 0 is checked now as well.
  pane.RefreshPages(-1, -1);
  EXPECT_EQ(rgb(pane.grab().toImage(), first), 0xA0C0E0u);
}

}  // namespace
}  // namespace orvella::test
