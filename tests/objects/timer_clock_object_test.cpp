/*
 * Exercises a timer or clock object on a fake page: layout, editor commands, mouse resizing,
 * posting attributes to the frame, and drawing. The fixture supplies a default attribute block and
 * a 1920 by 1080 page; an object copies the block when it is made, and Prepare turns its text into
 * characters, glyph boxes and pen positions. Commands and resizing then have to keep three things
 * in step: the block, the characters and the display box. The drawing tests paint into images and
 * compare the box of red pixels between the editor, a thumbnail and the output frame.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "objects/drag_tracker.h"
#include "objects/timer_clock_object.h"
#include "platform/archive.h"
#include "records/style_records.h"
#include "tests/objects/fake_page.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

// Record fields are packed: tests compare copies of them, never references.
template <class T>
T stored(T v) {
  // The test macros take their arguments by reference, and a packed field may lie at an unaligned
  // address; the returned copy does not.
  return v;
}

using test::FakeEditorContext;
using test::FakePage;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

stTimerClock timerSettings(int32_t format, int32_t start) { return {0, format, 0, start, 0, 0}; }

// Holds the fake editor and page that the objects point to. A test that makes an object must let
// it go before the fixture ends, which a local variable does by itself.
class TimerClockTest : public ::testing::Test {
 protected:
  TimerClockTest() {
    // Pinned fonts keep the measured widths and heights the same from run to run, which the
    // tolerances below rely on.
    test::pinTestFonts();
    // Both blocks are cleared before single fields are set, so a field not named here is zero in
    // each test and a stray value in the selection block can only come from the object.
    zeroFill(editor.defaults);
    zeroFill(editor.selection);
    stAttribute& d = editor.defaults;
    setFaceName(d.font.desc, test::kTestSans);
    d.font.desc.pointSize = 36;
    d.font.widthPercent = 100;
    d.layerSet.layers[stLayerSet::kFill].color = kRed;
    // Size 10 differs from zero and from the 25 used in the text style test, so it shows whose
    // parameters an object ended up with.
    d.textParams.settings[stTextParams::kEdgeSize] = 10;
    page.editorContext = &editor;
    page.rect = {0, 0, 1920, 1080};
  }

  // A prepared timer showing "1:02:03" with its first baseline at (100, 200).
  std::unique_ptr<CLMXObjectTC> preparedTimer(int32_t format = 6) {
    // The object reads the defaults through the page's editor while it is being made, so the
    // fixture has to fill them first. The anchor is set before Prepare, which lays the text out
    // from it.
    auto tc = std::make_unique<CLMXObjectTC>(&page, timerSettings(format, 3723));
    tc->setAnchor({100, 200});
    tc->Prepare();
    return tc;
  }

  // Declared before the page because the page keeps a pointer to it: members are destroyed in
  // reverse order, so the editor outlives the page.
  FakeEditorContext editor;
  FakePage page;
};

TEST_F(TimerClockTest, NewObjectTakesTheDefaultBlockAndPreparesItsCharacters) {
  auto tc = preparedTimer();
  EXPECT_EQ(tc->GetType(), kObjectTimerClock);
  EXPECT_EQ(tc->settings().startSeconds, 3723);
  EXPECT_EQ(faceName(tc->attributes().font.desc), test::kTestSans);

  const auto& chars = tc->characters();
  ASSERT_EQ(chars.size(), 7u);
  const QString text = QStringLiteral("1:02:03");
  for (size_t i = 0; i < chars.size(); ++i) {
    EXPECT_EQ(stored(chars[i].code), text[static_cast<qsizetype>(i)].unicode());
    EXPECT_EQ(stored(chars[i].color), kRed);
    EXPECT_EQ(stored(chars[i].font.desc.pointSize), 36);
    EXPECT_GT(stored(chars[i].advance), 0) << i;
  }
  // There is one glyph box per character but one more pen position than characters: 7 characters
  // give 8 positions.
  EXPECT_EQ(tc->glyphBoxes().size(), chars.size());
  EXPECT_EQ(tc->positions().size(), chars.size() + 1);

  // The box comes from the layout: it starts at the anchor and holds the first baseline.
  const RectI box = tc->displayRect();
  EXPECT_FALSE(box.isEmpty());
  // The tolerance of 4 allows for the space a glyph leaves beside its pen position. Vertically the
  // anchor is the baseline, so the top must lie above 200 and the bottom at or below it.
  EXPECT_NEAR(box.l, 100, 4);
  EXPECT_LT(box.t, 200);
  EXPECT_GE(box.b, 200);
  // The handles numbered below the rotation handle exist; the rotation handle stays empty because
  // this object does not rotate, as the zero rotation also shows.
  for (int i = 0; i < kRotationHandle; ++i) EXPECT_FALSE(tc->handle(i).isEmpty()) << i;
  EXPECT_TRUE(tc->handle(kRotationHandle).isEmpty());
  EXPECT_EQ(tc->GetRotation(), 0);
}

TEST_F(TimerClockTest, PreparingAgainRebuildsRatherThanAppends) {
  auto tc = preparedTimer();
  const RectI box = tc->displayRect();
  // With the call in preparedTimer this makes three runs, so a Prepare that appended would leave
  // 21 characters instead of 7.
  tc->Prepare();
  tc->Prepare();
  EXPECT_EQ(tc->characters().size(), 7u);
  EXPECT_EQ(tc->glyphBoxes().size(), 7u);
  EXPECT_EQ(tc->displayRect(), box);

  tc->FreeCache();
  EXPECT_TRUE(tc->characters().empty());
  EXPECT_EQ(tc->GetName(), QStringLiteral("1:02:03"));  // the text needs no characters
  // With the characters freed there is nothing to lay out, so the box comes out empty rather than
  // keeping its old place.
  tc->SetPage(&page);
  EXPECT_TRUE(tc->displayRect().isEmpty());
}

TEST_F(TimerClockTest, ZoomScalesTheLayoutAndKeepsTheStoredAnchor) {
  auto tc = preparedTimer();
  const RectI full = tc->displayRect();
  // The object takes the zoom from the page, so the page changes first and OnZoom follows. At 50 %
  // the anchor (100, 200) is shown at (50, 100) while the stored one stays in page units.
  page.zoomPercent = 50;
  tc->OnZoom();
  EXPECT_EQ(tc->displayAnchor(), QPointF(50, 100));
  EXPECT_EQ(tc->anchor(), QPointF(100, 200));
  // The tolerance of 2 leaves room for rounding glyphs at the smaller size.
  EXPECT_NEAR(tc->displayRect().width(), full.width() / 2.0, 2);
  EXPECT_NEAR(tc->displayRect().height(), full.height() / 2.0, 2);

  // Moved on screen by one display pixel at 50 %: two logical pixels.
  EXPECT_TRUE(tc->ApplyCommand(CommandOffset{}, kCmdNudgeRight));
  EXPECT_EQ(tc->anchor(), QPointF(102, 200));
}

TEST_F(TimerClockTest, NudgesStepOnePixelWhateverTheValue) {
  auto tc = preparedTimer();
  struct Case {
    int32_t code;
    QPoint step;
  };
  // The steps come in opposite pairs, and the one object goes through all of them, so the order
  // within the table does not affect the final anchor.
  const Case cases[] = {{kCmdNudgeRight, {1, 0}}, {kCmdNudgeLeft, {-1, 0}},
                        {kCmdNudgeUp, {0, -1}}, {kCmdNudgeDown, {0, 1}}};
  for (const Case& c : cases) {
    const RectI before = tc->displayRect();
    const QPointF firstPen = tc->positions().front();
    // The offset of 10 must have no effect: the command code alone decides the direction, and the
    // step is one pixel.
    EXPECT_TRUE(tc->ApplyCommand(CommandOffset{10, 10}, c.code)) << c.code;
    EXPECT_EQ(tc->displayRect(), before.translated(c.step.x(), c.step.y())) << c.code;
    EXPECT_EQ(tc->positions().front(), firstPen + QPointF(c.step)) << c.code;
    const RectI d = tc->displayRect();
    // Handle 0 is a square of 8 by 8 pixels centred on the top left corner, so it has to move
    // together with the box.
    EXPECT_EQ(tc->handle(0), (RectI{d.l - 4, d.t - 4, d.l + 4, d.t + 4}))
        << c.code;
  }
  EXPECT_EQ(tc->anchor(), QPointF(100, 200));  // right and left, up and down cancel out

  // 900 moves the box's corner to the value's corner; its size is ignored.
  const RectI before = tc->displayRect();
  EXPECT_TRUE(tc->ApplyCommand(RectI{300, 400, 301, 401}, kCmdSetDisplayRect));
  EXPECT_EQ(tc->displayRect(), before.translated(300 - before.l, 400 - before.t));
  // The anchor is not the box's corner, so it cannot be set to (300, 400); it moves by the same
  // distance as the corner did.
  EXPECT_EQ(tc->anchor(), QPointF(100 + 300 - before.l, 200 + 400 - before.t));
}

TEST_F(TimerClockTest, CommandsItDoesNotTakeReturnZero) {
  auto tc = preparedTimer();
  stTextParams params{};
  // These are commands that other objects may take. The false result tells the caller that nothing
  // changed.
  EXPECT_FALSE(tc->ApplyCommand(params, kCmdShadowType));
  EXPECT_FALSE(tc->ApplyCommand(int32_t{45}, kCmdRotation));
  EXPECT_FALSE(tc->ApplyCommand(int32_t{100}, kCmdPictureAlpha));
  EXPECT_FALSE(tc->ApplyCommand(uint32_t{kRed}, kCmdColourKey));
  // A value of the wrong kind is refused, not misread.
  EXPECT_FALSE(tc->ApplyCommand(int32_t{5}, kCmdFillLayer));
  EXPECT_FALSE(tc->ApplyCommand(CommandOffset{}, kCmdSetDisplayRect));
  // The pointer has the right type for this command but points to no style, so the refusal has to
  // come from a null check.
  EXPECT_FALSE(tc->ApplyCommand(static_cast<const stText*>(nullptr), kCmdTextStyle));
}

TEST_F(TimerClockTest, LayerAndEffectCommandsChangeTheBlock) {
  auto tc = preparedTimer();
  stLayer fill = tc->attributes().layerSet.layers[0];
  // Starting from a copy of the current layer means the colour is the one thing that differs.
  fill.color = kBlue;
  EXPECT_TRUE(tc->ApplyCommand(fill, kCmdFillLayer));
  // The fill colour lives twice, in the block's first layer and in each character, and the command
  // must write both.
  for (const stCharAttr& ch : tc->characters()) EXPECT_EQ(stored(ch.color), kBlue);
  EXPECT_EQ(stored(tc->attributes().layerSet.layers[0].color), kBlue);

  stLayer shadow = tc->attributes().layerSet.layers[3];
  shadow.color = 0x80000000;
  EXPECT_TRUE(tc->ApplyCommand(shadow, kCmdShadowLayer));
  EXPECT_EQ(stored(tc->attributes().layerSet.layers[3].color), 0x80000000u);
  // The shadow layer belongs to the block alone; the characters keep the fill colour set before.
  for (const stCharAttr& ch : tc->characters()) EXPECT_EQ(stored(ch.color), kBlue);

  stTextParams params = tc->attributes().textParams;
  params.settings[stTextParams::kOutlineSize] = 7;
  EXPECT_TRUE(tc->ApplyCommand(params, kCmdOutlineSize));
  EXPECT_EQ(stored(tc->attributes().textParams.settings[stTextParams::kOutlineSize]), 7);
}

TEST_F(TimerClockTest, FontCommandsChangeCharactersBlockAndLayout) {
  auto tc = preparedTimer();
  const RectI small = tc->displayRect();

  stFontDesc desc = tc->attributes().font.desc;
  // The result says whether something changed, so the value the object already has gives false.
  EXPECT_FALSE(tc->ApplyCommand(desc, kCmdFontFace));  // the face it has
  EXPECT_FALSE(tc->ApplyCommand(desc, kCmdFontSize));  // the size it has

  desc.pointSize = 72;
  EXPECT_TRUE(tc->ApplyCommand(desc, kCmdFontSize));
  EXPECT_EQ(stored(tc->attributes().font.desc.pointSize), 72);
  // Going from 36 to 72 points should double the height. Glyph measurements do not scale exactly,
  // hence the 20 % tolerance.
  EXPECT_NEAR(tc->displayRect().height(), small.height() * 2.0, small.height() * 0.2);
  for (const stImage& box : tc->glyphBoxes()) EXPECT_GT(box.width, 0);

  setFaceName(desc, test::kTestHangul);
  desc.pointSize = 10;  // the face command leaves the size alone
  // The value carries a new face and a size of 10, and the command may take just the face: the
  // size is still 72 afterwards.
  EXPECT_TRUE(tc->ApplyCommand(desc, kCmdFontFace));
  EXPECT_EQ(faceName(tc->attributes().font.desc), test::kTestHangul);
  EXPECT_EQ(stored(tc->attributes().font.desc.pointSize), 72);
  EXPECT_EQ(faceName(tc->characters()[3].font.desc), test::kTestHangul);

  const int32_t wide = tc->displayRect().width();
  // The four numbers are width percent, letter spacing, leading and shear. The command code picks
  // one of them and the rest are ignored.
  EXPECT_TRUE(tc->ApplyCommand(CharacterSpacing{50, 0, 0, 0}, kCmdCharWidth));
  EXPECT_EQ(stored(tc->attributes().font.widthPercent), 50);
  // Half the percentage should give about half the width; 0.7 is a loose bound that still fails if
  // the width did not react.
  EXPECT_LT(tc->displayRect().width(), wide * 0.7);
  // The 100 here would undo the width of 50 set above if the command took more than the letter
  // spacing.
  EXPECT_TRUE(tc->ApplyCommand(CharacterSpacing{100, 20, 5, 3}, kCmdLetterSpacing));
  EXPECT_EQ(stored(tc->attributes().font.letterSpacing), 20);
  EXPECT_EQ(stored(tc->attributes().font.widthPercent), 50);  // only its own field
  EXPECT_EQ(stored(tc->characters()[0].font.letterSpacing), 20);
  EXPECT_TRUE(tc->ApplyCommand(CharacterSpacing{100, 0, 0, 3}, kCmdShear));
  EXPECT_EQ(stored(tc->attributes().font.shear), 3);
  EXPECT_TRUE(tc->ApplyCommand(CharacterSpacing{100, 0, 9, 0}, kCmdLeading));
  EXPECT_EQ(stored(tc->characters()[6].font.leading), 9);

  // The block is what the next Prepare builds from.
  tc->Prepare();
  // Prepare rebuilds the characters from the block, so a command that wrote only to the characters
  // would lose its effect here.
  EXPECT_EQ(stored(tc->characters()[0].font.desc.pointSize), 72);
  EXPECT_EQ(stored(tc->characters()[0].font.letterSpacing), 20);
}

TEST_F(TimerClockTest, TextStyleTakesColourAndFormatButNotLayers) {
  stText style;
  zeroFill(style);
  style.character.font = editor.defaults.font;
  setFaceName(style.character.font.desc, test::kTestHangul);
  style.character.font.desc.pointSize = 48;
  style.character.color = kBlue;
  // This layer colour and the edge size of 25 differ from the object's own, so either of them
  // would show if the command copied it.
  style.layerSet.layers[1].color = 0xFF00FF00;
  style.textParams.settings[stTextParams::kEdgeSize] = 25;

  struct Case {
    QString face;
    QString expectedFace;
  };
  // An installed face brings the style's font format with it. With a missing face the object keeps
  // its own face and takes just the colour and the size, 48.
  const Case cases[] = {
      {test::kTestHangul, test::kTestHangul},             // installed: the whole format
      {QStringLiteral("No Such Face Zq"), test::kTestSans},  // not installed: colour and size only
  };
  for (const Case& c : cases) {
    // Each case needs a fresh object, since the first one leaves the style's face and colour
    // behind.
    auto tc = preparedTimer();
    setFaceName(style.character.font.desc, c.face);
    const stText* value = &style;
    EXPECT_TRUE(tc->ApplyCommand(value, kCmdTextStyle));
    EXPECT_EQ(faceName(tc->attributes().font.desc), c.expectedFace);
    EXPECT_EQ(stored(tc->attributes().font.desc.pointSize), 48);
    EXPECT_EQ(stored(tc->attributes().layerSet.layers[1].color),
              stored(editor.defaults.layerSet.layers[1].color));
    EXPECT_EQ(stored(tc->attributes().textParams.settings[stTextParams::kEdgeSize]), 10);
    // The colour lands in the block too, so it survives the characters being rebuilt.
    tc->Prepare();
    for (const stCharAttr& ch : tc->characters()) {
      EXPECT_EQ(stored(ch.color), kBlue);
      EXPECT_EQ(faceName(ch.font.desc), c.expectedFace);
    }
  }
}

TEST_F(TimerClockTest, PostsItsAttributesToTheSelectionBlock) {
  auto tc = preparedTimer();
  tc->ApplyCommand(CharacterSpacing{150, 0, 0, 0}, kCmdCharWidth);
  tc->PostAttributesToFrame();
  // The count is 1 after a command and a post, so the command did not notify the editor by itself.
  EXPECT_EQ(editor.notifications, 1);
  const stAttribute& s = editor.selection;
  EXPECT_EQ(faceName(s.font.desc), test::kTestSans);
  EXPECT_EQ(stored(s.font.widthPercent), 150);
  EXPECT_EQ(stored(s.layerSet.layers[0].color), kRed);
  EXPECT_EQ(stored(s.textParams.settings[stTextParams::kEdgeSize]), 10);

  // With a gradient fill the characters' colour is no fill colour: the block's stays.
  stLayer gradient = tc->attributes().layerSet.layers[0];
  // A nonzero fill type makes the layer something other than a plain colour.
  gradient.fillType = 1;
  gradient.color = kBlue;
  tc->ApplyCommand(gradient, kCmdFillLayer);
  // Cleared first, so the blue expected below must come from the second post and not from an
  // earlier one.
  editor.selection.layerSet.layers[0].color = 0;
  tc->PostAttributesToFrame();
  EXPECT_EQ(stored(editor.selection.layerSet.layers[0].fillType), 1);
  EXPECT_EQ(stored(editor.selection.layerSet.layers[0].color), kBlue);
  EXPECT_EQ(editor.notifications, 2);

  // Without an editor there is nowhere to post.
  CLMXObjectTC loose(nullptr, timerSettings(0, 1));
  loose.PostAttributesToFrame();
  EXPECT_EQ(editor.notifications, 2);
}

TEST_F(TimerClockTest, UpdateRectCoversEffectsAndAMarginInViewCoordinates) {
  page.originPoint = {10, 20};
  // The page rectangle includes the origin: 10 + 1920 is 1930 and 20 + 1080 is 1100.
  page.rect = {10, 20, 1930, 1100};
  auto tc = preparedTimer();
  const RectI d = tc->displayRect();
  const RectI update = tc->GetUpdateRect();
  // The order matters: the box is grown by 33, moved by the page origin into view coordinates, and
  // only then cut to the page grown by one pixel.
  EXPECT_EQ(update, intersect(d.inflated(33).translated(10, 20), page.rect.inflated(1)));

  // Clipped to the page.
  tc->ApplyCommand(RectI{-5, -5, 0, 0}, kCmdSetDisplayRect);
  // The page starts at (10, 20), and the one pixel of growth puts the clipped corner at (9, 19).
  EXPECT_EQ(tc->GetUpdateRect().l, 9);
  EXPECT_EQ(tc->GetUpdateRect().t, 19);

  CLMXObjectTC unbound;
  EXPECT_TRUE(unbound.GetUpdateRect().isEmpty());
}

TEST_F(TimerClockTest, ResizeScalesTheCharactersToTheBox) {
  struct Case {
    const char* name;
    int handle;
    QPoint drag;
  };
  // Drags are given in multiples of the starting box, so the table does not depend on the font's
  // measurements.
  const Case cases[] = {
      {"taller", 5, {0, 1}},    // bottom edge down by the box's height
      {"wider", 3, {1, 0}},     // right edge right by the box's width
      {"inverted", 7, {3, 0}},  // left edge dragged past the right one by twice the width
  };
  for (const Case& c : cases) {
    auto tc = preparedTimer();
    const RectI start = tc->displayRect();
    ResizeTracker tracker;
    const RectI h = tc->handle(c.handle);
    // The press lands in the middle of the handle, so the pointer's movement equals the movement
    // of the dragged edge.
    const QPoint press((h.l + h.r) / 2, (h.t + h.b) / 2);
    ASSERT_TRUE(tracker.press(*tc, c.handle, {press, Qt::LeftButton, {}})) << c.name;
    // For the inverted case the left edge moves three widths to the right. It ends two widths past
    // the right edge, which stays put, so the new box is twice as wide.
    const QPoint to = press + QPoint(c.drag.x() * start.width(), c.drag.y() * start.height());
    tracker.move({to, Qt::LeftButton, {}});
    EXPECT_TRUE(tracker.release({to, Qt::NoButton, {}})) << c.name;

    const RectI box = tc->displayRect();
    const stFontAttr& font = tc->attributes().font;
    if (c.drag.y() != 0) {
      // The height sets the point size: a box twice as high turns 36 into 72. The width is to stay
      // as it was, so the width percentage has to fall to about half.
      EXPECT_EQ(stored(font.desc.pointSize), 72) << c.name;
      EXPECT_NEAR(box.height(), 2 * start.height(), start.height() * 0.15) << c.name;
      EXPECT_NEAR(box.width(), start.width(), start.width() * 0.15) << c.name;
    } else {
      // A sideways drag leaves the point size alone and changes the width percentage, here from
      // 100 to about 200.
      EXPECT_EQ(stored(font.desc.pointSize), 36) << c.name;
      EXPECT_NEAR(stored(font.widthPercent), 200, 20) << c.name;
      EXPECT_NEAR(box.width(), 2 * start.width(), start.width() * 0.15) << c.name;
    }
    // The inverted drag is normalised: the box lies right of where it started.
    if (c.handle == 7) {
      EXPECT_NEAR(box.l, start.r, 8) << c.name;
    }
    EXPECT_EQ(stored(tc->characters()[0].font.widthPercent), stored(font.widthPercent)) << c.name;
    // The stored anchor follows the box.
    EXPECT_EQ(tc->anchor(), tc->displayAnchor()) << c.name;
    // The new format goes to the frame.
    EXPECT_EQ(stored(editor.selection.font.desc.pointSize), stored(font.desc.pointSize)) << c.name;
  }
  // One notification for each of the three drags; moving the pointer before the release must not
  // add more.
  EXPECT_EQ(editor.notifications, 3);
}

TEST_F(TimerClockTest, ResizeRefusesBoxesBelowAPixelAndEmptyTextsDoNotCrash) {
  auto tc = preparedTimer();
  const RectI d = tc->displayRect();
  // No width, then no height, then the box it already has: all three return false and leave box
  // and size as they were.
  EXPECT_FALSE(tc->TrackResize({d.l, d.t, d.l, d.b}));
  EXPECT_FALSE(tc->TrackResize({d.l, d.t, d.r, d.t}));
  EXPECT_FALSE(tc->TrackResize(d));
  EXPECT_EQ(tc->displayRect(), d);
  EXPECT_EQ(stored(tc->attributes().font.desc.pointSize), 36);

  // Sizes stay within 1 to 999 however far the box is pulled.
  EXPECT_TRUE(tc->TrackResize({d.l, d.t, d.r, d.t + d.height() * 40}));
  EXPECT_EQ(stored(tc->attributes().font.desc.pointSize), 999);
  const RectI big = tc->displayRect();
  // One pixel of height is the smallest box accepted. The width would need a very large percentage
  // at 1 point, so the upper limit of 400 comes into play as well.
  EXPECT_TRUE(tc->TrackResize({big.l, big.t, big.r, big.t + 1}));
  EXPECT_EQ(stored(tc->attributes().font.desc.pointSize), 1);
  EXPECT_GE(stored(tc->attributes().font.widthPercent), 20);
  EXPECT_LE(stored(tc->attributes().font.widthPercent), 400);

  // A format out of range shows no text: nothing to scale, nothing read past the end.
  CLMXObjectTC empty(&page, timerSettings(9, 3723));
  empty.Prepare();
  EXPECT_TRUE(empty.characters().empty());
  EXPECT_TRUE(empty.TrackResize({0, 0, 50, 50}));
  empty.PostAttributesToFrame();
  EXPECT_TRUE(empty.ApplyCommand(CommandOffset{}, kCmdNudgeDown));
  EXPECT_FALSE(empty.ApplyCommand(editor.defaults.font.desc, kCmdFontSize));
}


// Drawing ---------------------------------------------------------------------------------------

// The box of the pixels painted mostly in the fill colour (red), empty when there are none.
RectI redInk(const QImage& image) {
  RectI ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // A pixel counts with red of at least 160 and green and blue of at most 60: (200, 30, 30) is
      // ink, (150, 0, 0) is not. Faint edge pixels drop out, so the box can be slightly smaller
      // than the glyphs.
      if (qRed(c) < 160 || qGreen(c) > 60 || qBlue(c) > 60) continue;
      // The right and bottom edges are exclusive, so a single pixel at (3, 4) gives {3, 4, 4, 5}.
      // An image without ink returns the empty box.
      ink = ink.isEmpty() ? RectI{x, y, x + 1, y + 1} : unite(ink, RectI{x, y, x + 1, y + 1});
    }
  }
  return ink;
}

QImage outputFrame(CLMXObjectTC& tc, int width, int height) {
  QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before painting.
  frame.fill(0);
  QPainter p(&frame);
  tc.RenderOutputFrame(&p, nullptr, width, height);
  return frame;
}

TEST_F(TimerClockTest, DrawsItsTextInTheFillColourInTheEditorAndOnTheOutput) {
  struct Case {
    stTimerClock settings;
    const char* shown;
  };
  const Case cases[] = {
      {{0, 0, 0, 9, 0, 0}, "9"},  // what the dialog offers first
      {timerSettings(7, 0), "00:00:00"},
      {{1, 0, 5, 0, 0, 1}, "21:04:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The end of the loop leaves the zoom at 50, so each case sets it back before the object is
    // made.
    page.zoomPercent = 100;
    CLMXObjectTC tc(&page, c.settings);
    tc.setClock([] { return QDateTime(QDate(2024, 1, 1), QTime(21, 4, 5)); });
    tc.setAnchor({100, 200});
    tc.Prepare();
    ASSERT_EQ(tc.GetName(), QString::fromLatin1(c.shown));

    page.beginSurface();
    tc.Draw();
    const RectI drawn = redInk(page.takeSurface());
    ASSERT_FALSE(drawn.isEmpty());
    const RectI d = tc.displayRect();
    // The layout box and the painted pixels differ by the space around the glyphs, so the sides
    // are compared with a tolerance of 6.
    EXPECT_NEAR(drawn.l, d.l, 6);
    EXPECT_NEAR(drawn.r, d.r, 6);
    EXPECT_GE(drawn.t, d.t - 6);
    EXPECT_LE(drawn.b, d.b + 6);

    QImage thumb(page.rect.width(), page.rect.height(), QImage::Format_ARGB32_Premultiplied);
    thumb.fill(0);
    {
      // The inner scope ends the painter before the image is read.
      QPainter p(&thumb);
      tc.DrawTo(&p);
    }
    // The thumbnail is compared exactly, because DrawTo has to place the text as Draw does.
    EXPECT_EQ(redInk(thumb), drawn);

    // On air at the page's own size the text stands where the editor shows it at 100 %, whatever
    // the editor's zoom.
    const RectI onAir = redInk(outputFrame(tc, 1920, 1080));
    EXPECT_EQ(onAir, drawn);
    // The page on air is a copy read from the page's buffer and never prepared.
    ByteWriter record;
    tc.WriteBuffer(record);
    const QByteArray bytes = record.take();
    ByteReader in(bytes);
    CLMXObjectTC copy(&page);
    ASSERT_TRUE(copy.ReadBuffer(in, false));
    // The clock function is not part of the record, so the copy needs it set again to show the
    // same time.
    copy.setClock([] { return QDateTime(QDate(2024, 1, 1), QTime(21, 4, 5)); });
    EXPECT_EQ(redInk(outputFrame(copy, 1920, 1080)), onAir);
    page.zoomPercent = 50;
    tc.OnZoom();
    // The layout now follows the 50 % zoom, yet the output must match the earlier frame pixel box
    // for pixel box.
    EXPECT_EQ(redInk(outputFrame(tc, 1920, 1080)), onAir);
    // The editor at 50 % shows it at half the size.
    page.beginSurface();
    tc.Draw();
    EXPECT_NEAR(redInk(page.takeSurface()).width(), drawn.width() / 2.0, 3);
  }
}

TEST_F(TimerClockTest, DrawsNothingOffThePageOrWithoutText) {
  auto tc = preparedTimer();
  // The corner goes to (3000, 3000), beyond the 1920 by 1080 page. In the 640 by 360 frame, a
  // third of the page's size, that is still outside at 1000.
  tc->ApplyCommand(RectI{3000, 3000, 0, 0}, kCmdSetDisplayRect);
  page.beginSurface();
  tc->Draw();
  EXPECT_TRUE(redInk(page.takeSurface()).isEmpty());
  EXPECT_TRUE(redInk(outputFrame(*tc, 640, 360)).isEmpty());

  // Format 9 gives no text, so both drawing paths run with an empty character list.
  CLMXObjectTC empty(&page, timerSettings(9, 3723));
  empty.Prepare();
  page.beginSurface();
  empty.Draw();
  EXPECT_TRUE(redInk(page.takeSurface()).isEmpty());
  EXPECT_TRUE(redInk(outputFrame(empty, 640, 360)).isEmpty());
}

}  // namespace
}  // namespace orvella
