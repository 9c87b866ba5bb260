/*
 * Draws pages into an in-memory image and small playout buffers, then checks single pixels and the
 * order of calls made on the objects. A fixture joins a real CPageManager to a fake project and a
 * pixel-backed view. Test objects share one call log and fill a rectangle in a known colour, so
 * the tests can see both which drawing route was taken and what ended up on top. The cases go from
 * the editor view with its guides and backgrounds, through thumbnails, to still, roll and crawl
 * playout. Settings are changed through the fake frame and project between calls, and the page
 * must pick them up on its next draw.
 */
#include "project/page_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "objects/animation_layer.h"
#include "project/page_background.h"
#include "project/page_manager.h"
#include "records/environment.h"
#include "render/image_ops.h"
#include "tests/project/page_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Every view starts filled with this. It differs from the object, editor, grid and picture
// colours, so a pixel that still reads it was not painted.
constexpr uint32_t kUntouched = 0xff123456;
constexpr uint32_t kObjectColour = 0xff30a050;
constexpr uint32_t kEditorColour = 0xff404080;
constexpr uint32_t kGridColour = 0xff00ff00;
// The fixtures' picture: its left half opaque in this colour, its right half fully transparent
// (with white colour bytes, which must not show).
constexpr uint32_t kPictureLeft = 0xff2040c0;

// The folder comes from the environment. With ORVELLA_FIXTURES unset the path starts at
// "/project/", and the tests that copy a fixture stop at their ASSERT on the copy.
QString fixture(const char* name) {
  return qEnvironmentVariable("ORVELLA_FIXTURES") + "/project/" + QString::fromLatin1(name);
}

// A view whose page pixels the tests read; the page area starts at (10, 20) in the client area.
class PixelView : public PageView {
 public:
  // The image holds only the page, so its pixel (0, 0) is client position (10, 20). A 960x540 view
  // therefore has the page rectangle 10, 20, 970, 560, which is what the invalidation tests
  // compare with.
  PixelView(int width, int height)
      : image(width, height, QImage::Format_ARGB32_Premultiplied),
        area{10, 20, 10 + width, 20 + height} {
    image.fill(kUntouched);
    painter = std::make_unique<QPainter>(&image);
  }

  bool isLayoutDone() const override { return true; }
  RectI pageRect() const override { return area; }
  QPainter* drawingSurface() override { return painter.get(); }
  void SetPageLayout(int32_t, bool) override {}
  // Hands back the requested position without limiting it, so the scroll values the tests ask for
  // come through the view unchanged.
  int32_t SetVertScroll(int32_t position, int32_t) override { return position; }
  int32_t SetHorzScroll(int32_t position, int32_t) override { return position; }
  void invalidate(const RectI& clientRect) override { invalidated.push_back(clientRect); }
  void invalidateAll() override { ++wholeInvalidations; }

  uint32_t at(int x, int y) const { return image.pixel(x, y); }
  void reset() { image.fill(kUntouched); }

  QImage image;
  RectI area;
  // Must stay declared after the image: members are destroyed in reverse order, and a QPainter has
  // to end before the device it paints on goes away.
  std::unique_ptr<QPainter> painter;
  std::vector<RectI> invalidated;
  int wholeInvalidations = 0;
};

class DrawFrame : public test::FakeFrame {
 public:
  // At 100 % zoom one page unit is one pixel, so expected positions can be read straight from the
  // settings. Background kind 0 is the plain editor colour; the tests switch to 1 for the
  // checkerboard and 2 for a picture.
  DrawFrame() {
    zoomPercent = 100.0f;
    env.backgroundKind = 0;
    env.backgroundColor = kEditorColour;
    env.checkerSize = 16;
    env.gridSpacing = 10;
    env.gridColor = kGridColour;
    env.safetyZone1Margin = 6;
    env.safetyZone2Margin = 11;
  }
  const stEnvironment* environment() const override { return &env; }
  bool isStartupFinished() const override { return startupDone; }
  EditorBackgroundCache* editorBackgroundCache() override { return &cache; }

  stEnvironment env{};
  // True by default so that Redraw reaches the objects; with false it shows just the background.
  bool startupDone = true;
  EditorBackgroundCache cache;
};

class DrawProject : public test::FakeProject {
 public:
  using test::FakeProject::FakeProject;
  PageFrame* frame() override { return &drawFrame; }
  int32_t formatIndex() const override { return format; }

  DrawFrame drawFrame;
  // 1 is an HD project, whose guides are measured on a width of 1920; 0 is SD with a width of 640.
  int32_t format = 1;
};

using CallLog = std::shared_ptr<std::vector<std::string>>;

// An object that notes every drawing call as "<name>:<call>" and paints its area in its colour
// where it draws.
class PaintObject : public CLMXObject {
 public:
  // All objects of a test write to the same log, so one vector shows the order of calls across
  // objects as well as within one.
  PaintObject(ObjectPage* page, std::string name, CallLog log, int32_t type = kObjectShape)
      : CLMXObject(page), type(type), name_(std::move(name)), log_(std::move(log)) {}

  int32_t GetType() const override { return type; }
  bool GetBlink() const override { return blink; }
  RectI GetUpdateRect() const override { return updateRect; }
  void Draw() override {
    note("Draw");
    // Paints at the area as given, without taking the scroll off, unlike DrawTo below. Tests that
    // draw this way leave the page unscrolled.
    paint(page()->drawingSurface());
  }
  void DrawBlinkMarks() override { note("DrawBlinkMarks"); }
  void DrawTypingMarks() override { note("DrawTypingMarks"); }
  void DrawTo(QPainter* surface) override {
    note("DrawTo");
    // As the real objects do: display coordinates less the editor's scroll.
    if (surface && !area.isEmpty())
      surface->fillRect(QRect(QPoint(area.l, area.t) - scrollOffset(), QSize(area.width(), area.height())),
                        QColor::fromRgba(colour));
  }
  // The log gets " B" only when a second painter was passed, and the scales as std::to_string
  // prints them, so a scale of one reads "1.000000". Only the first painter is painted on, which
  // keeps the second free of object pixels.
  void RenderScaled(QPainter* a, QPainter* b, int32_t w, int32_t h, float sx,
                    float sy) override {
    note("RenderScaled " + size(w, h) + (b ? " B" : "") + " " + std::to_string(sx) + " " +
         std::to_string(sy));
    paint(a);
  }
  void BeginScrollPlayout(int32_t w, int32_t h) override { note("Begin " + size(w, h)); }
  void EndScrollPlayout() override { note("End"); }
  void PrepareScrollImage(int32_t w, int32_t h) override { note("PrepareScroll " + size(w, h)); }
  void RenderOutputFrame(QPainter* a, QPainter* b, int32_t w, int32_t h) override {
    note("Output " + size(w, h) + (b ? " B" : ""));
    paint(a);
  }
  // Writes no pixels. The log shows the band's rectangle, a "g" if a painter came along, a "t" if
  // a pixel buffer did, and the extra value last.
  void RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* target,
                        int32_t extra) override {
    note("Band " + std::to_string(band.l) + "," + std::to_string(band.t) + "," +
         std::to_string(band.r) + "," + std::to_string(band.b) + (surface ? " g" : "") +
         (target ? " t" : "") + " " + std::to_string(extra));
  }
  // Feeds the band count: a crawl uses the width and a roll the height.
  QSize GetScrollExtent() const override { return extent; }

  int32_t type;
  bool blink = false;
  RectI area;  // painted in surface coordinates; empty paints nothing
  uint32_t colour = kObjectColour;
  QSize extent;
  // In client coordinates, the same system as the view's page rectangle; InvalidateSelection cuts
  // it to that rectangle.
  RectI updateRect;

 private:
  static std::string size(int32_t w, int32_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
  }
  void note(const std::string& call) { log_->push_back(name_ + ":" + call); }
  void paint(QPainter* surface) {
    if (surface && !area.isEmpty())
      surface->fillRect(QRect(area.l, area.t, area.width(), area.height()),
                        QColor::fromRgba(colour));
  }

  std::string name_;
  CallLog log_;
};

// An animation object as the page sees it: type 4 with its playout information.
class AniObject : public CLMXObject, public AnimationLayerSource {
 public:
  AniObject(ObjectPage* page, QString file, bool present)
      : CLMXObject(page), file_(std::move(file)), present_(present) {}
  int32_t GetType() const override { return kObjectAnimation; }
  // On false nothing is written to the output, so the page must drop the entry instead of using
  // it. Presence is a constructor flag; no file on disk is looked at.
  bool GetPlayoutInfo(stAniInfo* out, float, float) const override {
    if (!present_) return false;
    out->file = file_;
    out->rect = {1, 2, 3, 4};
    return true;
  }

 private:
  QString file_;
  bool present_;
};

class PageRenderTest : public ::testing::Test {
 protected:
  // The two folders must exist before a test copies a picture into them. The page owns the
  // background; the raw pointer is kept just so tests can set its file name and load it.
  explicit PageRenderTest(int width = 960, int height = 540)
      : project(home.path("project")), view(width, height) {
    QDir().mkpath(project.dataFolder());
    QDir().mkpath(project.objectFolder());
    page = std::make_unique<CPageManager>(&project, &view);
    auto owned = std::make_unique<CPageBackground>(page.get());
    background = owned.get();
    page->setBackground(std::move(owned));
  }

  DrawFrame& frame() { return project.drawFrame; }
  stEnvironment& env() { return project.drawFrame.env; }

  // The page takes ownership, so the returned pointer is good only as long as the object stays on
  // the page. The cast is valid because AddObject hands back the object it was given.
  PaintObject* add(const std::string& name, int32_t type = kObjectShape) {
    auto object = std::make_unique<PaintObject>(page.get(), name, log, type);
    return static_cast<PaintObject*>(page->AddObject(std::move(object)));
  }

  // Brings a fixture picture into the Object folder and makes it the loaded background.
  void useBackground(const char* name) {
    // QFile::copy does not overwrite, so a test can bring in each name once. A failed ASSERT
    // leaves this helper but not the calling test, which goes on to its own checks.
    ASSERT_TRUE(QFile::copy(fixture(name), project.objectFolder() + "/" + name));
    ASSERT_TRUE(background->SetFileName(QString::fromLatin1(name)));
    ASSERT_TRUE(background->Load());
  }

  // The order of these members matters: the project takes its path from the temporary home, and
  // the page holds pointers to the project and the view. Being declared after them, the page is
  // built last and destroyed before they are.
  test::TempHome home;
  DrawProject project;
  PixelView view;
  std::unique_ptr<CPageManager> page;
  CPageBackground* background = nullptr;
  CallLog log = std::make_shared<std::vector<std::string>>();
};

// Editor ---------------------------------------------------------------------------------------

TEST_F(PageRenderTest, RenderDrawsObjectsInOrderAndGuidesOnTop) {
  env().gridOn = 1;
  env().safetyZonesOn = 1;
  PaintObject* a = add("a");
  PaintObject* b = add("b");
  // The first object covers the whole page and the second only 100 to 200 on both axes, so (155,
  // 155) shows who is on top and (305, 305) shows the first alone. Coordinates ending in 5 miss
  // the dots of the 10-pixel grid.
  a->area = {0, 0, 960, 540};
  b->area = {100, 100, 200, 200};
  b->colour = 0xff0000ff;
  page->Render();

  EXPECT_EQ(*log, (std::vector<std::string>{"a:Draw", "a:DrawBlinkMarks", "a:DrawTypingMarks",
                                            "b:Draw", "b:DrawBlinkMarks", "b:DrawTypingMarks"}));
  EXPECT_EQ(view.at(155, 155), 0xff0000ffu);  // b over a
  EXPECT_EQ(view.at(305, 305), kObjectColour);
  // Centre lines, grid dots and the safety zone lie over the objects.
  EXPECT_EQ(view.at(479, 305), kGuideRed);
  EXPECT_EQ(view.at(480, 305), kGuideBlack);
  EXPECT_EQ(view.at(305, 269), kGuideRed);
  EXPECT_EQ(view.at(305, 270), kGuideBlack);
  // A grid crossing at the 10-pixel spacing. The next probe, x = 58, is the left line of the 6
  // margin: 1920 * 6 / 200 = 57.6, rounded.
  EXPECT_EQ(view.at(10, 10), kGridColour);
  EXPECT_EQ(view.at(58, 300), kGuideBlack);

  log->clear();
  // The view is not reset first. Editor colour at (305, 305), where the first object was a moment
  // ago, proves that the background is painted again before the remaining objects.
  page->RenderExcept(a);
  EXPECT_EQ(*log, (std::vector<std::string>{"b:Draw", "b:DrawBlinkMarks", "b:DrawTypingMarks"}));
  EXPECT_EQ(view.at(305, 305), kEditorColour);
}

TEST_F(PageRenderTest, RedrawBeforeStartupShowsTheBackgroundAlone) {
  env().gridOn = 1;
  // Covers the whole page, so if the object were drawn at all it would replace the editor colour
  // at both probes.
  add("a")->area = {0, 0, 960, 540};
  frame().startupDone = false;
  page->Redraw();
  EXPECT_TRUE(log->empty());
  // This pixel is on the centre line and also on a grid crossing, so it would change if either
  // were drawn.
  EXPECT_EQ(view.at(480, 300), kEditorColour);  // no centre line
  EXPECT_EQ(view.at(10, 10), kEditorColour);    // no grid
  EXPECT_EQ(view.wholeInvalidations, 1);

  frame().startupDone = true;
  page->Redraw();
  EXPECT_EQ(log->front(), "a:Draw");
  // Row 305 is off the grid, so the black here can only come from the centre line.
  EXPECT_EQ(view.at(480, 305), kGuideBlack);
  EXPECT_EQ(view.wholeInvalidations, 2);
}

TEST_F(PageRenderTest, InvalidationsCoverThePageOrTheSelection) {
  page->InvalidatePageArea();
  ASSERT_EQ(view.invalidated.size(), 1u);
  // The page rectangle 10, 20, 970, 560 grown by one pixel on every side.
  EXPECT_EQ(view.invalidated[0], (RectI{9, 19, 971, 561}));

  PaintObject* a = add("a");
  page->InvalidateSelection();  // nothing selected
  EXPECT_EQ(view.invalidated.size(), 1u);
  a->updateRect = {900, 500, 1100, 700};
  ASSERT_TRUE(page->AddToSelection(a));
  page->InvalidateSelection();
  ASSERT_EQ(view.invalidated.size(), 2u);
  // The object's rectangle runs to 1100, 700 and is cut at the page's right and bottom edges, 970
  // and 560. Unlike the whole-page case there is no extra pixel around it.
  EXPECT_EQ(view.invalidated[1], (RectI{900, 500, 970, 560}));
}

// Safety zones, SD area, centre lines and grid on an HD page at 100 %.
class GuideTest : public PageRenderTest {
 protected:
  GuideTest() : PageRenderTest(1920, 1080) {}
};

TEST_F(GuideTest, SafetyZonesLieAtTheirMarginsOnEachPageType) {
  // A roll scrolls vertically and keeps only the left and right lines; a crawl scrolls
  // horizontally and keeps only the top and bottom ones. A still page has all four.
  env().safetyZonesOn = 1;
  struct Case {
    int32_t type;
    bool horizontal;
    bool vertical;
  };
  for (const Case c : {Case{kPageStill, true, true}, Case{kPageRoll, false, true},
                       Case{kPageCrawl, true, false}}) {
    SCOPED_TRACE(c.type);
    // Reset once per page type, not per margin, so the lines of margin 11 are checked with those
    // of margin 6 still in the image.
    view.reset();
    page->setPageType(c.type);
    for (const int32_t margin : {6, 11}) {
      page->DrawSafetyZone(margin);
      // The margin is a percentage of the width split over both sides: 1920 * 6 / 200 = 57.6 and
      // 1920 * 11 / 200 = 105.6. The same distance is used from the top and bottom, not one taken
      // from the height.
      const int m = margin == 6 ? 58 : 106;  // 57.6 and 105.6 rounded
      if (c.horizontal) {
        // Each line is a black row with a red one on its inner side. For margin 6 the top pair is
        // 58 and 59, the bottom pair 1022 and 1021, so the red always faces the middle of the
        // page.
        EXPECT_EQ(view.at(960, m), kGuideBlack);
        EXPECT_EQ(view.at(960, m + 1), kGuideRed);
        EXPECT_EQ(view.at(960, 1080 - m), kGuideBlack);
        EXPECT_EQ(view.at(960, 1080 - m - 1), kGuideRed);
        // A crawl's lines run the whole width, a still page's stop at the frame.
        EXPECT_EQ(view.at(m - 1, m), c.vertical ? kUntouched : kGuideBlack);
      } else {
        EXPECT_EQ(view.at(960, m), kUntouched);
      }
      if (c.vertical) {
        EXPECT_EQ(view.at(m, 540), kGuideBlack);
        EXPECT_EQ(view.at(m + 1, 540), kGuideRed);
        EXPECT_EQ(view.at(1920 - m, 540), kGuideBlack);
        EXPECT_EQ(view.at(1920 - m - 1, 540), kGuideRed);
      } else {
        EXPECT_EQ(view.at(m, 540), kUntouched);
      }
    }
    if (c.type == kPageStill) {
      // Corners: the vertical lines are drawn last, their red stops short of the black rows.
      EXPECT_EQ(view.at(58, 58), kGuideBlack);
      EXPECT_EQ(view.at(59, 58), kGuideBlack);
      EXPECT_EQ(view.at(58, 59), kGuideBlack);
      EXPECT_EQ(view.at(59, 59), kGuideRed);
      EXPECT_EQ(view.at(57, 57), kUntouched);
    }
  }
}

TEST_F(GuideTest, SafetyZonesFollowZoomAndProjectWidth) {
  env().safetyZonesOn = 1;
  frame().zoomPercent = 50.0f;
  page->DrawSafetyZone(6);  // 28.8
  EXPECT_EQ(view.at(29, 100), kGuideBlack);
  view.reset();
  // The view stays 1920 pixels wide, so the move from 58 to 19 shows that the margin follows the
  // project's format and not the size of the view: 640 * 6 / 200 = 19.2.
  project.format = 0;  // SD: 640 wide
  frame().zoomPercent = 100.0f;
  page->DrawSafetyZone(6);  // 19.2
  EXPECT_EQ(view.at(19, 100), kGuideBlack);
  view.reset();
  env().safetyZonesOn = 0;
  page->DrawSafetyZone(6);
  EXPECT_EQ(view.at(19, 100), kUntouched);
}

// Settings that put guides on the page's edge or far outside it, or a grid step of nothing,
// must neither write outside the pixels (ASan) nor hang.
TEST_F(GuideTest, WildGuideSettingsStayInsideThePage) {
  env().safetyZonesOn = 1;
  env().gridOn = 1;
  env().markSdArea = 1;
  for (const int32_t type : {kPageStill, kPageRoll, kPageCrawl}) {
    page->setPageType(type);
    // Margin 100 puts the lines at 960, the middle of the width. The last two give positions near
    // 19 and -21 thousand million, beyond what an int32_t holds, so the position has to be limited
    // before it is used as a pixel index.
    for (const int32_t margin : {0, -1, -100000, 100, 2000000000, INT32_MIN})
      page->DrawSafetyZone(margin);
  }
  EXPECT_EQ(view.at(0, 540), kGuideBlack);  // margin 0 on the left edge
  // Zero and negative steps would never reach the end of a loop that counts up by them; 1 marks
  // the densest grid, and INT32_MAX overflows if it is added to a position once too often.
  for (const int32_t spacing : {0, -5, 1, INT32_MAX}) {
    env().gridSpacing = spacing;
    page->DrawGrid();
  }
  frame().zoomPercent = 1.0f;
  // 50 units at 1 % are half a pixel, so a valid setting can still become a step of zero after
  // scaling. Checking the setting alone is not enough.
  env().gridSpacing = 50;  // truncates to 0
  page->DrawGrid();
  // At a hundredfold zoom the SD area's left edge, 600, moves to 60000, far outside the 1920
  // pixels of the view.
  frame().zoomPercent = 10000.0f;
  page->setPageType(kPageStill);
  page->DrawSDArea();
  page->DrawCentreLines();
}

TEST_F(GuideTest, SdAreaOnlyOnStillPagesOfHdProjectsWithMarking) {
  struct Case {
    int32_t type;
    int32_t format;
    int32_t marking;
    bool drawn;
  };
  for (const Case c : {Case{kPageStill, 1, 1, true}, Case{kPageStill, 1, 0, false},
                       Case{kPageStill, 0, 1, false}, Case{kPageRoll, 1, 1, false},
                       Case{kPageCrawl, 1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.format << " " << c.marking);
    // The cases share one page and view, so lines from a drawn case must be wiped before one that
    // should draw nothing.
    view.reset();
    page->setPageType(c.type);
    project.format = c.format;
    env().markSdArea = c.marking;
    page->DrawSDArea();
    // The SD area is 720 x 480 in the middle of 1920 x 1080: (1920 - 720) / 2 = 600 to 1320 across
    // and (1080 - 480) / 2 = 300 to 780 down. Row 779 is the red line just inside the bottom edge.
    EXPECT_EQ(view.at(600, 500), c.drawn ? kGuideBlack : kUntouched);
    EXPECT_EQ(view.at(1320, 500), c.drawn ? kGuideBlack : kUntouched);
    EXPECT_EQ(view.at(900, 300), c.drawn ? kGuideBlack : kUntouched);
    EXPECT_EQ(view.at(900, 779), c.drawn ? kGuideRed : kUntouched);
  }
  // Page type and format are put back by hand; the marking is still 1 from the last case. At 50 %
  // the edges halve to 300, 660 and 390.
  view.reset();
  page->setPageType(kPageStill);
  project.format = 1;
  frame().zoomPercent = 50.0f;
  page->DrawSDArea();
  EXPECT_EQ(view.at(300, 250), kGuideBlack);
  EXPECT_EQ(view.at(660, 250), kGuideBlack);
  EXPECT_EQ(view.at(400, 390), kGuideBlack);
}

TEST_F(GuideTest, CentreLinesOnStillPagesAndGridDots) {
  page->DrawCentreLines();
  EXPECT_EQ(view.at(959, 10), kGuideRed);
  EXPECT_EQ(view.at(960, 10), kGuideBlack);
  EXPECT_EQ(view.at(10, 539), kGuideRed);
  EXPECT_EQ(view.at(10, 540), kGuideBlack);
  EXPECT_EQ(view.at(960, 540), kGuideBlack);  // the rows are drawn last
  EXPECT_EQ(view.at(959, 540), kGuideBlack);
  view.reset();
  // Only a still page gets centre lines. The page remains a roll for the rest of the test, so the
  // grid below is shown to work on scrolling pages too.
  page->setPageType(kPageRoll);
  page->DrawCentreLines();
  EXPECT_EQ(view.at(960, 10), kUntouched);

  env().gridOn = 1;
  // The spacing is scaled with the zoom: 10 * 50 / 100 = 5.
  frame().zoomPercent = 50.0f;  // every 5 pixels
  page->DrawGrid();
  // Dots begin one step in, at (5, 5), and leave out row and column 0. The last one inside the
  // page is (1915, 1075), one step before 1920 and 1080.
  EXPECT_EQ(view.at(5, 5), kGridColour);
  EXPECT_EQ(view.at(1915, 1075), kGridColour);
  EXPECT_EQ(view.at(6, 5), kUntouched);
  EXPECT_EQ(view.at(0, 0), kUntouched);
  EXPECT_EQ(view.at(5, 0), kUntouched);
}

// Backgrounds ----------------------------------------------------------------------------------

TEST_F(PageRenderTest, EditorBackgroundKinds) {
  // The reference board is built with the same size and the same 16-pixel squares as the frame's
  // setting. Changing checkerSize in DrawFrame means changing the number here and in the TGA test.
  env().backgroundKind = 1;
  page->RenderBackground();
  std::vector<uint32_t> checker(960 * 540);
  DrawCheckerboard(checker.data(), 960, 540, 16);
  // The probes include the first and the very last pixel, so a board that starts at another offset
  // or stops short is noticed.
  for (const auto& [x, y] : {std::pair{0, 0}, {20, 3}, {500, 300}, {959, 539}})
    EXPECT_EQ(view.at(x, y), checker[y * 960 + x]) << x << "," << y;

  env().backgroundKind = 7;  // no such kind: nothing drawn
  view.reset();
  page->RenderBackground();
  EXPECT_EQ(view.at(500, 300), kUntouched);

  env().backgroundKind = 2;
  ASSERT_TRUE(setBackgroundImagePath(env(), fixture("half_clear.png")));
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kPictureLeft);
}

// An editor image that cannot be loaded gives the plain colour, not the last render's pixels;
// a loaded one stays cached (scaled) until the cache is freed.
TEST_F(PageRenderTest, EditorBackgroundImageIsCachedAndFallsBackToColour) {
  env().backgroundKind = 2;
  ASSERT_TRUE(setBackgroundImagePath(env(), home.path("missing.png")));
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kEditorColour);

  const QString copy = home.path("editor.png");
  ASSERT_TRUE(QFile::copy(fixture("half_clear.png"), copy));
  ASSERT_TRUE(setBackgroundImagePath(env(), copy));
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kPictureLeft);
  // The pointer is kept to compare identity later: an equal address after the second render shows
  // that the scaled picture was reused and not built again.
  const uint32_t* first = frame().cache.scaled(copy, 960, 540);
  // With the file gone a reload would fail and give the plain colour, so seeing the picture again
  // proves it came from the cache.
  ASSERT_TRUE(QFile::remove(copy));
  view.reset();
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kPictureLeft);
  EXPECT_EQ(frame().cache.scaled(copy, 960, 540), first);

  // Freeing the cache forces a new load, which now fails. The view is not reset, so the plain
  // colour must have been painted over the picture.
  page->FreeBackgroundCache();
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kEditorColour);
}

// The page's picture as a TGA with transparent parts shows the editor checkerboard through
// them; the same picture as PNG covers it.
TEST_F(PageRenderTest, TgaBackgroundShowsTheEditorBackgroundAndPngCoversIt) {
  env().backgroundKind = 1;
  // Every probe against this board has x of 700 or more, in the picture's transparent right half,
  // where the two file types behave differently.
  std::vector<uint32_t> checker(960 * 540);
  DrawCheckerboard(checker.data(), 960, 540, 16);

  useBackground("half_clear.tga");
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kPictureLeft);
  for (const auto& [x, y] : {std::pair{700, 10}, {800, 300}, {959, 539}})
    EXPECT_EQ(view.at(x, y), checker[y * 960 + x]) << x << "," << y;

  // The PNG probes only require that the board is hidden; they do not fix the colour that replaces
  // it.
  view.reset();
  useBackground("half_clear.png");
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kPictureLeft);
  for (const auto& [x, y] : {std::pair{700, 10}, {800, 300}, {959, 539}})
    EXPECT_NE(view.at(x, y), checker[y * 960 + x]) << x << "," << y;
}

// A background whose picture could not be loaded does not leave the last render behind.
TEST_F(PageRenderTest, MissingBackgroundPictureDrawsTheEditorBackground) {
  // Setting the name succeeds though no such file exists; the failure shows up in Load. The page
  // thus renders with a background that has a name but no picture.
  ASSERT_TRUE(background->SetFileName("gone.png"));
  EXPECT_FALSE(background->Load());
  page->RenderBackground();
  EXPECT_EQ(view.at(100, 300), kEditorColour);
}

// Thumbnails -----------------------------------------------------------------------------------

TEST_F(PageRenderTest, ThumbnailIsTransparentWithoutBackgroundAndBottomUp) {
  env().backgroundKind = 1;  // never part of a thumbnail
  PaintObject* a = add("a");
  a->area = {0, 0, 960, 270};  // the top half of the page
  // The editor is rendered first so that the log shows the difference: the thumbnail adds a single
  // DrawTo and none of the blink or typing marks.
  page->Render();
  page->RenderThumbnail();
  EXPECT_EQ(*log, (std::vector<std::string>{"a:Draw", "a:DrawBlinkMarks", "a:DrawTypingMarks",
                                            "a:DrawTo"}));
  const int w = page->thumbnailWidth();
  const int h = page->thumbnailHeight();
  ASSERT_EQ(w, 300);
  ASSERT_EQ(h, 170);
  ASSERT_NE(page->thumbnailPixels(), nullptr);
  // The page hands out the thumbnail as bytes, four to a pixel. Copying them into a vector of
  // uint32_t lets the test index whole pixels without assuming how the bytes are aligned.
  std::vector<uint32_t> thumb(static_cast<size_t>(w) * h);
  std::memcpy(thumb.data(), page->thumbnailPixels(), thumb.size() * 4);
  // Stored bottom row first: the page's lower half comes first.
  EXPECT_EQ(thumb[10 * w + 150], 0u);
  EXPECT_EQ(thumb[0], 0u);
  // Row h - 1 is the last one stored and the top of the page, where the object is. Row 10, checked
  // above, is near the bottom and must be fully transparent, not in the editor's colour.
  EXPECT_EQ(thumb[(h - 1) * w + 150], kObjectColour);
  EXPECT_EQ(thumb[(h - 10) * w + 5], kObjectColour);
}

// Rolls and crawls scrolled in the editor still show their start in the thumbnail.
TEST_F(PageRenderTest, ThumbnailShowsTheStartOfAScrolledPage) {
  PaintObject* a = add("a");
  // DrawTo takes the scroll off, so an unadjusted thumbnail would lose this object: scrolled by
  // 300 its rows 0 to 270 end at -30, and scrolled by 500 its columns 0 to 480 end at -20.
  a->area = {0, 0, 480, 270};  // the page's top-left quarter
  const struct {
    int32_t type;
    bool vertical;
  } cases[] = {{kPageRoll, true}, {kPageCrawl, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    page->setPageType(c.type);
    c.vertical ? page->SetVerticalScroll(300) : page->SetHorizontalScroll(500);
    // Makes sure the scroll really took hold. If it had stayed at 0, the thumbnail checks would
    // pass without testing anything.
    ASSERT_EQ(c.vertical ? page->scrollOffset().y() : page->scrollOffset().x(), c.vertical ? 300 : 500);
    page->RenderThumbnail();
    const int w = page->thumbnailWidth();
    const int h = page->thumbnailHeight();
    std::vector<uint32_t> thumb(static_cast<size_t>(w) * h);
    std::memcpy(thumb.data(), page->thumbnailPixels(), thumb.size() * 4);
    // Stored bottom row first: the page's top row is the last one.
    EXPECT_EQ(thumb[(h - 5) * w + 5], kObjectColour) << "the top-left quarter";
    EXPECT_EQ(thumb[5 * w + w - 5], 0u) << "nothing at the bottom right";
    EXPECT_EQ(c.vertical ? page->scrollOffset().y() : page->scrollOffset().x(), c.vertical ? 300 : 500)
        << "the editor keeps its scroll";
    // Scrolls back before the page type changes, so the next case starts from 0 in both
    // directions.
    c.vertical ? page->SetVerticalScroll(0) : page->SetHorizontalScroll(0);
  }
}

TEST_F(PageRenderTest, ThumbnailHoldsTheBackgroundPicture) {
  useBackground("half_clear.png");
  page->RenderThumbnail();
  const int w = page->thumbnailWidth();
  uint32_t pixel = 0;
  // Row 50, column 30 of the 300-pixel-wide thumbnail is in the left half. That half has one
  // colour over its full height, so the bottom-up row order makes no difference here.
  std::memcpy(&pixel, page->thumbnailPixels() + (50 * w + 30) * 4, 4);
  EXPECT_EQ(pixel, kPictureLeft);
}

// Playout --------------------------------------------------------------------------------------

class PlayoutTest : public PageRenderTest {
 protected:
  static constexpr int kW = 64;
  static constexpr int kH = 36;
  // An output buffer with its painter, cleared.
  struct Surface {
    Surface() : image(kW, kH, QImage::Format_ARGB32_Premultiplied) {
      image.fill(0);
      painter = std::make_unique<QPainter>(&image);
    }
    QPainter* graphics() { return painter.get(); }
    // The same memory the painter draws on, since nothing else shares the image. Rows are kW
    // pixels apart with no padding, because 32-bit pixels already fill whole four-byte units; atA
    // and atB depend on that.
    uint32_t* pixels() { return reinterpret_cast<uint32_t*>(image.bits()); }
    QImage image;
    std::unique_ptr<QPainter> painter;
  };

  uint32_t atA(int x, int y) { return a.pixels()[y * kW + x]; }
  uint32_t atB(int x, int y) { return b.pixels()[y * kW + x]; }

  Surface a;
  Surface b;
};

TEST_F(PlayoutTest, StillFrameDrawsObjectsIntoAAndTheBackgroundIntoBoth) {
  useBackground("half_clear.png");
  // Small enough to leave (20, 20) free, which is still in the picture's left half, as that
  // reaches to x = 32.
  add("o")->area = {0, 0, 10, 10};
  page->RenderPlayoutFrame(a.graphics(), a.pixels(), b.graphics(), b.pixels(), kW, kH);
  EXPECT_EQ(*log, std::vector<std::string>{"o:Output 64x36 B"});
  EXPECT_EQ(atA(5, 5), kObjectColour);
  EXPECT_EQ(atA(20, 20), kPictureLeft);
  EXPECT_EQ(atB(5, 5), kPictureLeft);  // the alternate blink picture: the background alone
  EXPECT_EQ(atB(20, 20), kPictureLeft);

  log->clear();
  ClearImage(a.pixels(), kW, kH);
  ClearImage(b.pixels(), kW, kH);
  page->RenderStillFrame(a.graphics(), a.pixels(), nullptr, nullptr, kW, kH);
  EXPECT_EQ(*log, std::vector<std::string>{"o:Output 64x36"});
  EXPECT_EQ(atA(20, 20), kPictureLeft);
  EXPECT_EQ(atB(20, 20), 0u);
}

TEST_F(PlayoutTest, StillFrameWithoutBackgroundLeavesThePixels) {
  add("o")->area = {0, 0, 10, 10};
  // In contrast to the editor view, playout puts no editor colour or checkerboard behind the
  // objects: where nothing is painted the cleared pixels stay transparent.
  page->RenderStillFrame(a.graphics(), a.pixels(), b.graphics(), b.pixels(), kW, kH);
  EXPECT_EQ(atA(5, 5), kObjectColour);
  EXPECT_EQ(atA(20, 20), 0u);
  EXPECT_EQ(atB(5, 5), 0u);
}

TEST_F(PlayoutTest, ExportRendersEveryObjectScaledOne) {
  useBackground("half_clear.png");
  add("o")->area = {0, 0, 10, 10};
  // The export goes through RenderScaled and not RenderOutputFrame, even at scale one. The null
  // second painter shows in the log as the missing " B".
  page->RenderForExport(a.graphics(), a.pixels(), nullptr, nullptr, kW, kH);
  EXPECT_EQ(*log, std::vector<std::string>{"o:RenderScaled 64x36 1.000000 1.000000"});
  EXPECT_EQ(atA(5, 5), kObjectColour);
  EXPECT_EQ(atA(20, 20), kPictureLeft);
}

TEST_F(PlayoutTest, ScrollPagesPrepareAndPlayInBands) {
  add("o");
  struct Case {
    int32_t type;
    std::vector<std::string> calls;
  };
  // Band 2 begins two whole frames in: 2 * 1080 = 2160 to 3240 down for a roll, 2 * 1920 = 3840 to
  // 5760 across for a crawl. Begin and End reach the objects whatever the page type is.
  const std::vector<Case> cases = {
      {kPageRoll,
       {"o:PrepareScroll 1920x1080", "o:Begin 1920x1080", "o:Band 0,2160,1920,3240 g t 7",
        "o:End"}},
      {kPageCrawl,
       {"o:PrepareScroll 1920x1080", "o:Begin 1920x1080", "o:Band 3840,0,5760,1080 g t 7",
        "o:End"}},
      {kPageStill, {"o:Begin 1920x1080", "o:End"}},  // never in bands
      {9, {"o:Begin 1920x1080", "o:End"}},           // no such type: no frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    log->clear();
    page->setPageType(c.type);
    // For scrolling pages this call only prepares the objects' scroll images. It is left out for
    // the still page, where it would render a frame and add an Output entry to the log.
    if (c.type != kPageStill)
      page->RenderPlayoutFrame(a.graphics(), a.pixels(), nullptr, nullptr, 1920, 1080);
    page->BeginScrollPlayout(1920, 1080);
    // The sizes say 1920x1080 while the buffers are just 64x36. That holds up because the object
    // has no area to paint and the page has no background picture, so keep both that way in this
    // test.
    page->RenderScrollBand(2, a.graphics(), a.pixels(), 1920, 1080, 7);
    page->EndScrollPlayout();
    EXPECT_EQ(*log, c.calls);
  }
}

TEST_F(PageRenderTest, ScrollBandCountAndPadding) {
  struct Case {
    int32_t type;
    QSize extent;
    int32_t width;
    int32_t height;
    int32_t bands;
    int32_t padding;
  };
  // Bands are extent / frame + 1 and the padding fills their total length up to a multiple of
  // 2048. In the first row 2500 / 1920 + 1 = 2 bands are 3840 long, 3840 % 2048 = 1792, and 2048 -
  // 1792 = 256. In the last row adding one would overflow, so the count stays at INT32_MAX.
  const Case cases[] = {
      {kPageCrawl, {2500, 0}, 1920, 1080, 2, 256},
      {kPageRoll, {0, 2160}, 1920, 1080, 3, 856},     // an exact multiple gets one more band
      {kPageCrawl, {3840, 0}, 1920, 1080, 3, 384},
      {kPageCrawl, {1500, 0}, 1024, 576, 2, 2048},    // travel 2048: a whole 2048, not 0
      {kPageRoll, {5000, 1}, 1920, 1080, 1, 968},     // the roll reads the bottom edges
      {kPageCrawl, {0, 0}, 1920, 1080, 0, 2048},
      {kPageCrawl, {2500, 0}, 0, 1080, 0, -1},        // no size: nothing, padding untouched
      {kPageStill, {2500, 2500}, 1920, 1080, 0, -1},
      {kPageCrawl, {INT32_MAX, 0}, 1, 1, INT32_MAX, 2048 - (INT32_MAX % 2048)},
  };
  PaintObject* first = add("first");
  PaintObject* second = add("second");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.extent.width() << "x"
                                    << c.extent.height() << " at " << c.width);
    page->setPageType(c.type);
    first->extent = c.extent;
    // The second object is half the size and comes later in the list, so taking the last extent
    // instead of the largest would give other numbers.
    second->extent = {c.extent.width() / 2, c.extent.height() / 2};  // the largest counts
    // No computed padding can be negative, so -1 still standing afterwards means the call did not
    // write to it.
    int32_t padding = -1;
    EXPECT_EQ(page->GetScrollBandCount(&padding, c.width, c.height), c.bands);
    EXPECT_EQ(padding, c.padding);
  }
  // A page without objects leaves the padding alone, whereas objects with a zero extent, as in the
  // {0, 0} row, do set it to 2048. This manager also has neither project nor view, and the count
  // must not need them.
  CPageManager empty;
  empty.setPageType(kPageCrawl);
  int32_t padding = -1;
  EXPECT_EQ(empty.GetScrollBandCount(&padding, 1920, 1080), 0);
  EXPECT_EQ(padding, -1);
}

TEST_F(PageRenderTest, PlayoutQueries) {
  EXPECT_FALSE(page->IsAnimatedStillPage());
  EXPECT_FALSE(page->HasBlinkingObject());
  PaintObject* shape = add("s");
  EXPECT_FALSE(page->IsAnimatedStillPage());
  shape->blink = true;
  EXPECT_TRUE(page->HasBlinkingObject());
  // An ordinary PaintObject that merely reports the animation type is enough for this query.
  // Collecting the layers, in the next test, asks for playout information as well.
  add("ani", kObjectAnimation);
  EXPECT_TRUE(page->IsAnimatedStillPage());
  page->setPageType(kPageRoll);
  EXPECT_FALSE(page->IsAnimatedStillPage());
}

TEST_F(PageRenderTest, AnimationLayersInListOrderWhenTheirFilesExist) {
  page->AddObject(std::make_unique<AniObject>(page.get(), "one.ani", true));
  add("shape");
  add("fake animation", kObjectAnimation);  // type 4 without playout information
  page->AddObject(std::make_unique<AniObject>(page.get(), "gone.ani", false));
  page->AddObject(std::make_unique<AniObject>(page.get(), "two.ani", true));
  std::vector<stAniInfo> layers;
  // An entry already in the vector has to survive: the page appends its layers and does not clear
  // what the caller passed in.
  layers.push_back({"kept", {}, stAniSettings{}});
  page->CollectAnimationLayers(&layers, 1.0f, 1.0f);
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].file, "kept");
  EXPECT_EQ(layers[1].file, "one.ani");
  EXPECT_EQ(layers[1].rect, (RectI{1, 2, 3, 4}));
  EXPECT_EQ(layers[2].file, "two.ani");
}

}  // namespace
}  // namespace orvella
