/*
 * Draws text objects with real glyphs and judges the pixels, mostly by the box of their ink or by
 * comparing whole images. The first tests go through the editor's path, where drawn() opens a
 * surface on the page, lets the text draw and takes the picture; they check that cached glyphs and
 * pictures are reused, and that reuse never changes the result. The playout tests paint into
 * frames of their own through RenderScaled, or in bands after BeginScrollPlayout and
 * PrepareScrollImage, up to EndScrollPlayout. The last ones check font matching and depend on the
 * fonts installed on the machine.
 */
#include <algorithm>
#include <functional>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "objects/text_object.h"
#include "platform/font_match.h"
#include "platform/virtual_keys.h"
#include "tests/objects/text_fixture.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

using test::makeChars;
using test::testFormat;
using test::TextFixture;

// Rows and columns that hold any ink.
struct Ink {
  // -1 stands for no ink at all, which any() tests by the left side alone.
  int left = -1, top = -1, right = -1, bottom = -1;  // right and bottom exclusive
  bool any() const { return left >= 0; }
};

Ink inkOf(const QImage& image) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Any alpha above zero counts, so the faint pixels on a smoothed edge widen the box. This is
      // one reason why scaled sizes are compared with a tolerance.
      if (qAlpha(image.pixel(x, y)) == 0) continue;
      // The first pixel must set the box. Taking the minimum with the initial -1 would leave left
      // and top at -1 for good.
      if (!ink.any()) ink = {x, y, x + 1, y + 1};
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  return ink;
}

QImage blankFrame(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // A QImage made from a size has uninitialised memory. Without the fill, inkOf would find ink
  // that nobody drew.
  image.fill(0);
  return image;
}

// Real glyphs from a pinned font file.
class TextDraw : public TextFixture {
 protected:
  // Runs after the TextFixture constructor, so these settings replace whatever that one has put in
  // place. The default and the selection font are the same face and size that text() uses unless
  // told otherwise.
  TextDraw() {
    setTextMetrics(nullptr);
    test::pinTestFonts();
    editorContext.defaults.font = testFormat(24, test::kTestSans);
    editorContext.selection.font = editorContext.defaults.font;
  }

  std::unique_ptr<CLMXObjectText> text(const QString& s, int size = 24, const QString& face = test::kTestSans) {
    auto t = std::make_unique<CLMXObjectText>(&page);
    t->SetCharacters(makeChars(s, testFormat(size, face)), 100, 200);
    t->Prepare();
    return t;
  }

  // Each call takes a surface of its own, while the text keeps its caches from call to call. Two
  // calls in a row therefore compare a first draw with one that may reuse earlier work.
  QImage drawn(CLMXObjectText& t) {
    page.beginSurface();
    t.Draw();
    return page.takeSurface();
  }
};

TEST_F(TextDraw, NoShadowCoversAnotherCharactersFill) {
  auto plain = text("HH");
  const QImage without = drawn(*plain);

  auto shadowed = text("HH");
  stLayer shadow = shadowed->layers().layers[stLayerSet::kShadow];
  shadow.color = 0xFFFF0000;
  shadowed->ApplyCommand(shadow, kCmdShadowLayer);
  stTextParams params = shadowed->textParams();
  // The offset is to the left, so the second H throws its shadow towards the first one, and the
  // first H's own shadow comes out left of the text.
  params.settings[stTextParams::kShadowOffsetX] = -20;
  shadowed->ApplyCommand(params, kCmdShadowX);
  const QImage with = drawn(*shadowed);

  // Every fully covered fill pixel of the first H stays the fill colour, though the second H's
  // shadow falls on it.
  const int split = static_cast<int>(shadowed->positions()[1].x());
  int checked = 0;
  for (int y = 0; y < without.height(); ++y) {
    for (int x = 0; x < split; ++x) {
      // Smoothed edge pixels are skipped: they are partly transparent, so the shadow may rightly
      // show through them.
      if (without.pixel(x, y) != 0xFFFFFFFFu) continue;
      ASSERT_EQ(with.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
      ++checked;
    }
  }
  // Guards against an empty test: if no pixel were plain white, the loop above would pass without
  // having compared anything.
  EXPECT_GT(checked, 20);
  EXPECT_TRUE(inkOf(with).left < inkOf(without).left);  // the shadow shows left of the text
}

TEST_F(TextDraw, TypingRendersOnlyTheCharactersThatMoved) {
  auto t = text("ab");
  drawn(*t);
  // The address of the glyph's picture serves as its identity. It has to be read after a draw,
  // since preparing the text alone leaves the layers null.
  const uint32_t* first = t->renderCache().GetAt(0).layers[0];
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(t->BeginEditing(0, 0, true));
  t->setCaret(2);
  t->OnChar(u'c');
  drawn(*t);
  // The "c" was added behind "a", which kept its index and place, so its picture is the very same
  // one.
  EXPECT_EQ(t->renderCache().GetAt(0).layers[0], first);
  t->setCaret(0);
  t->OnChar(u'x');
  // No draw has followed the "x", so this sees the entry just as the edit left it: "a" is now at
  // index 1 and has to be rendered again.
  EXPECT_EQ(t->renderCache().GetAt(1).layers[0], nullptr);  // "a" moved along
}

// The editor's picture is kept from draw to draw and composed again only where the text
// changed; after every kind of change it is what the text composed from nothing draws.
TEST_F(TextDraw, AnEditedTextDrawsAsItDoesComposedFromNothing) {
  auto t = text("Hamburgefonstiv");
  stTextParams params = t->textParams();
  // An edge and a soft, shifted shadow reach beyond the glyph's own box, so a recomposed area that
  // covered only the changed characters would leave old pixels around them.
  params.settings[stTextParams::kEdgeSize] = 2;
  params.settings[stTextParams::kShadowOffsetX] = 7;
  params.settings[stTextParams::kShadowOffsetY] = 3;
  params.settings[stTextParams::kShadowSoftness] = 2;
  t->ApplyCommand(params, kCmdEdgeSize);
  stLayer shadow = t->layers().layers[stLayerSet::kShadow];
  shadow.color = 0xA0FF0000;
  t->ApplyCommand(shadow, kCmdShadowLayer);
  drawn(*t);
  ASSERT_TRUE(t->BeginEditing(0, 0, true));

  // The steps run in order on one text and build on each other. The deletion, for example, sets no
  // caret and acts where typing the "W" left it.
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"typed at the end", [&] { t->setCaret(static_cast<int>(t->characters().size())); t->OnChar(u'e'); }},
      {"typed in the middle", [&] { t->setCaret(3); t->OnChar(u'W'); }},
      {"deleted", [&] { t->OnKeyDown(VK_BACK, false); }},
      {"a new line", [&] { t->setCaret(6); t->OnChar(u'\r'); }},
      {"the shadow recoloured", [&] {
         stLayer s = t->layers().layers[stLayerSet::kShadow];
         s.color = 0xFF00FF00;
         t->ApplyCommand(s, kCmdShadowLayer);
       }},
      {"scrolled", [&] { page.scroll = QPoint(40, 12); }},
      {"moved", [&] { t->moveBy(-9, 5); }},
      {"everything deleted but one", [&] {
         t->setSelection(1, static_cast<int>(t->characters().size()));
         t->OnKeyDown(VK_BACK, false);
       }},
  };
  for (const auto& step : steps) {
    step.change();
    const QImage got = drawn(*t);
    // Two empty pictures would be equal as well, so there must be ink before the comparison means
    // anything.
    ASSERT_TRUE(inkOf(got).any()) << step.name;
    // The same text composed from nothing.
    t->FreeCache();
    EXPECT_TRUE(got == drawn(*t)) << step.name;
  }
}

// A text longer than the page keeps a picture of what the page shows only, wherever it scrolls.
TEST_F(TextDraw, TheEditorPictureCoversOnlyWhatThePageShows) {
  QString s;
  for (int line = 0; line < 60; ++line) s += QStringLiteral("Long line of a roll\r");
  auto t = text(s);
  page.rect = {0, 0, 300, 200};
  const int top = t->displayRect().t;
  // The furthest scroll shows the rows from 800 to 1000 below the top, so the text must be taller
  // than that to have something on the page each time.
  ASSERT_GT(t->displayRect().height(), 1000);
  for (const QPoint scroll : {QPoint(0, 0), QPoint(0, top + 300), QPoint(150, top + 800)}) {
    page.scroll = scroll;
    const QImage got = drawn(*t);
    // The part of the display that the page shows. Scrolled to (150, top + 800) it runs from 150
    // to 450 across and from top + 800 to top + 1000 down.
    const RectI shown = page.rect.translated(scroll.x(), scroll.y());
    const RectI r = t->editorComposition().rect();
    ASSERT_FALSE(r.isEmpty()) << scroll.y();
    // The intersection equals r only when r lies wholly inside the shown area.
    EXPECT_EQ(intersect(r, shown), r) << scroll.y();
    // A new text that never saw the earlier scroll positions gives the picture to compare with.
    auto f = text(s);
    EXPECT_TRUE(got == drawn(*f)) << scroll.y();
  }
}

TEST_F(TextDraw, WholeTurnsComposeAnImageAtEveryDraw) {
  auto upright = text("Ab");
  const QImage reference = drawn(*upright);
  // Text at angle 0 makes no composed image. A turn of 360 degrees looks the same but isn't
  // treated as 0, so below the image must exist.
  EXPECT_EQ(upright->editorImage().pixels, nullptr);

  auto turned = text("Ab");
  turned->ApplyCommand(int32_t{360}, kCmdRotation);
  QImage image = drawn(*turned);
  ASSERT_NE(turned->editorImage().pixels, nullptr);
  image = drawn(*turned);  // again: the old image is freed, a new one made
  ASSERT_NE(turned->editorImage().pixels, nullptr);
  // The turned text comes from another way of drawing, so its edges may be a pixel off and the
  // pictures are compared by their ink only.
  const Ink a = inkOf(reference), b = inkOf(image);
  EXPECT_NEAR(a.left, b.left, 1);
  EXPECT_NEAR(a.right, b.right, 1);
  EXPECT_NEAR(a.top, b.top, 1);
  EXPECT_NEAR(a.bottom, b.bottom, 1);
}

TEST_F(TextDraw, RotatedTextDrawsItsComposedImageUntilDropped) {
  auto t = text("Ab");
  t->ApplyCommand(int32_t{90}, kCmdRotation);
  const QImage image = drawn(*t);
  const Ink ink = inkOf(image);
  ASSERT_TRUE(ink.any());
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);  // standing on its side
  const uint32_t* kept = t->editorImage().pixels;
  drawn(*t);
  // Unlike a whole turn, a quarter turn keeps its image: the second draw must use the same pixels,
  // not compose new ones.
  EXPECT_EQ(t->editorImage().pixels, kept);
}

TEST_F(TextDraw, SelectionFramesInvertAndRestoreExactly) {
  auto t = text("ab\rcd\ref");
  ASSERT_TRUE(t->BeginEditing(0, 0, true));
  t->setSelection(1, 7);
  // Characters 1 to 6 are "b", a line end, "c", "d", a line end and "e". They touch all three
  // lines, which gives one rectangle for each.
  ASSERT_EQ(t->selectionRects().size(), 3u);
  QImage view = drawn(*t);
  view.fill(0xFF336699);
  const QImage before = view.copy();
  for (const RectI& r : t->selectionRects()) CLMXObjectText::InvertFrame(view, r);
  EXPECT_NE(view, before);
  const RectI& r = t->selectionRects()[0];
  // Each colour channel is inverted and alpha stays: 33, 66, 99 become CC, 99, 66.
  EXPECT_EQ(view.pixel(r.l, r.t), 0xFFCC9966u);
  EXPECT_EQ(view.pixel(r.l + 3, r.t + 3), 0xFF336699u);  // inside the 2-pixel frame
  // Inverting a second time undoes the first, so the frames can be taken away without a saved copy
  // of what was under them.
  for (const RectI& rect : t->selectionRects()) CLMXObjectText::InvertFrame(view, rect);
  EXPECT_EQ(view, before);
}

TEST_F(TextDraw, BlinkMarksCoverOnlyBlinkingGlyphs) {
  auto t = text("a b");
  t->SetBlink(true);
  page.beginSurface();
  t->DrawBlinkMarks();
  const QImage marks = page.takeSurface();
  const auto greyIn = [&](int index) {
    const QPointF p = t->positions()[static_cast<size_t>(index)];
    const stCharAttr ch = t->characters()[static_cast<size_t>(index)];
    // At least one column is searched even for a box of no width. copyOf hands std::max a value,
    // as std::max takes its arguments by reference.
    const int bw = std::max(test::copyOf(ch.boxWidth), 1), bh = ch.boxHeight;
    int grey = 0;
    for (int y = static_cast<int>(p.y()); y < static_cast<int>(p.y()) + bh; ++y) {
      for (int x = static_cast<int>(p.x()); x < static_cast<int>(p.x()) + bw; ++x) {
        // Only the exact opaque grey counts, so a glyph drawn in its normal colours wouldn't pass
        // for a mark.
        if (marks.pixel(x, y) == 0xFF808080u) ++grey;
      }
    }
    return grey;
  };
  EXPECT_GT(greyIn(0), 0);
  EXPECT_GT(greyIn(2), 0);
  const Ink ink = inkOf(marks);
  EXPECT_GE(ink.left, static_cast<int>(t->positions()[0].x()));
  // Nothing between the two glyphs, where the space is.
  const int gapFrom = static_cast<int>(t->positions()[0].x()) + t->characters()[0].boxWidth + 1;
  const int gapTo = static_cast<int>(t->positions()[2].x()) - 1;
  for (int x = gapFrom; x < gapTo; ++x) {
    for (int y = 0; y < marks.height(); ++y) ASSERT_EQ(qAlpha(marks.pixel(x, y)), 0) << x << "," << y;
  }
}

TEST_F(TextDraw, TypingMarksHatchTheBox) {
  auto t = text("ab");
  page.beginSurface();
  t->DrawTypingMarks();
  // Without the typing state the same call draws nothing, so the ink found later comes from the
  // hatching alone.
  EXPECT_FALSE(inkOf(page.takeSurface()).any());
  t->SetTyping(true);
  page.beginSurface();
  t->DrawTypingMarks();
  const Ink ink = inkOf(page.takeSurface());
  ASSERT_TRUE(ink.any());
  EXPECT_GE(ink.left, t->displayRect().l);
  EXPECT_LE(ink.right, t->displayRect().r);
}

TEST_F(TextDraw, UpdateAreaCoversTheEffectsAndThePageOnly) {
  auto t = text("ab");
  const RectI d = t->displayRect();
  // With no shadow offset the area is the display box and 50 pixels on every side.
  EXPECT_EQ(t->GetUpdateRect(), d.inflated(50));
  stTextParams params = t->textParams();
  params.settings[stTextParams::kShadowOffsetX] = 30;
  t->ApplyCommand(params, kCmdShadowX);
  // A shadow to the right pushes that side out by its offset, on top of the fixed 50.
  EXPECT_EQ(t->GetUpdateRect().r, d.r + 30 + 50);
  t->ApplyCommand(RectI{-20, 100, 0, 0}, kCmdSetDisplayRect);
  // Unclipped, the left side would be -20 - 50 = -70 or less. The page starts at 0, and one pixel
  // more gives -1.
  EXPECT_EQ(t->GetUpdateRect().l, -1);  // the page rectangle grown by one
}

// Playout --------------------------------------------------------------------------------------

TEST_F(TextDraw, OutputFrameAtOutputScale) {
  auto t = text("Ab");
  QImage frame = blankFrame(1920, 1080);
  {
    // The block ends the painter before the frame is read or used again. Tests without such a
    // block call end() for the same reason.
    QPainter p(&frame);
    t->RenderScaled(&p, nullptr, 1920, 1080, 1.0f, 1.0f);
  }
  QImage twice = blankFrame(1920, 1080);
  {
    QPainter p(&twice);
    t->RenderScaled(&p, nullptr, 1920, 1080, 2.0f, 2.0f);
  }
  const Ink a = inkOf(frame), b = inkOf(twice);
  ASSERT_TRUE(a.any());
  EXPECT_NEAR(b.left, 2 * a.left, 2);
  // The height depends on two edges, each rounded on its own, so it gets a little more room than
  // the single edge above.
  EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 3);
  // The editor's own state is not touched by playout.
  EXPECT_EQ(t->renderCache().GetAt(0).layers[0], nullptr);
}

TEST_F(TextDraw, TextOutsideTheOutputDrawsNothing) {
  auto t = text("Ab");
  t->ApplyCommand(RectI{3000, 3000, 0, 0}, kCmdSetDisplayRect);
  QImage frame = blankFrame(640, 480);
  QPainter p(&frame);
  t->RenderScaled(&p, nullptr, 640, 480, 1.0f, 1.0f);
  p.end();
  EXPECT_FALSE(inkOf(frame).any());
}

TEST_F(TextDraw, The486LineOutputStretchesOnlyAcross) {
  auto t = text("Hello");
  QImage plain = blankFrame(720, 486);
  QImage stretched = blankFrame(720, 486);
  {
    QPainter p(&plain);
    // The unstretched reference is rendered as 480 lines into a frame of 486, so both frames have
    // the same size and rows can be compared directly.
    t->RenderScaled(&p, nullptr, 720, 480, 1.0f, 1.0f);
    QPainter q(&stretched);
    t->RenderScaled(&q, nullptr, 720, 486, 1.125f, 1.0f);
  }
  const Ink a = inkOf(plain), b = inkOf(stretched);
  ASSERT_TRUE(a.any() && b.any());
  // The rows must match exactly, without tolerance: with the vertical scale at 1, six more lines
  // of output mustn't move or stretch the text.
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.bottom, b.bottom);
  // An ink edge at 100 in the plain frame, for example, belongs at 112.5 here.
  EXPECT_NEAR(b.left, a.left * 1.125, 2);
  EXPECT_NEAR(b.right - b.left, (a.right - a.left) * 1.125, 3);
}

TEST_F(TextDraw, RollImageInBands) {
  auto t = text("Ab\rCd");
  t->BeginScrollPlayout(1920, 1080);
  t->PrepareScrollImage(1920, 1080);
  // The order matters: begin with the output size, prepare the image, and only then ask for the
  // failure flag, the extent or a band.
  ASSERT_FALSE(t->scrollImageFailed());
  const QSize extent = t->GetScrollExtent();
  // The extent reaches from the frame's origin to the far side of the text, so with the text
  // starting at 100 it must be wider than 100.
  EXPECT_GT(extent.width(), 100);
  EXPECT_GT(extent.height(), 150);

  QImage whole = blankFrame(1920, 1080);
  {
    QPainter p(&whole);
    t->RenderScaled(&p, nullptr, 1920, 1080, 1.0f, 1.0f);
  }
  // Two bands split at y 210 put back together give the still frame.
  QImage joined = blankFrame(1920, 1080);
  for (const RectI band : {RectI{0, 0, 1920, 210}, RectI{0, 210, 1920, 1080}}) {
    // A band is painted from its own corner: what stands at y 210 in the frame is row 0 of the
    // second part, which is 870 rows high. Drawing the part at the band's corner puts it back.
    QImage part = blankFrame(band.width(), band.height());
    {
      QPainter p(&part);
      t->RenderScrollBand(band, &p, nullptr, 0);
    }
    QPainter j(&joined);
    j.drawImage(QPoint(band.l, band.t), part);
  }
  // Whole images are compared, so a row lost, doubled or shifted at the seam fails the test.
  EXPECT_EQ(joined, whole);
  t->EndScrollPlayout();
  // Ending the playout drops the prepared image, and the extent goes back to nothing.
  EXPECT_EQ(t->GetScrollExtent(), QSize(0, 0));
}

TEST_F(TextDraw, CrawlBandsOfA486LineOutputMatchTheStill) {
  auto t = text("Crawl text");
  t->BeginScrollPlayout(720, 486);
  t->PrepareScrollImage(720, 486);
  QImage whole = blankFrame(720, 486);
  {
    QPainter p(&whole);
    // No scale is passed here, unlike RenderScaled: the text gets only the size of the output.
    t->RenderOutputFrame(&p, nullptr, 720, 486);
  }
  // The cut goes through the middle of the ink, so both bands hold part of the text and the seam
  // is really tested.
  const int split = (inkOf(whole).left + inkOf(whole).right) / 2;
  QImage joined = blankFrame(720, 486);
  for (const RectI band : {RectI{0, 0, split, 486}, RectI{split, 0, 720, 486}}) {
    QImage part = blankFrame(band.width(), band.height());
    {
      QPainter p(&part);
      t->RenderScrollBand(band, &p, nullptr, 0);
    }
    QPainter j(&joined);
    j.drawImage(QPoint(band.l, band.t), part);
  }
  const Ink a = inkOf(whole), b = inkOf(joined);
  // The columns may be a pixel off, but rows must agree exactly.
  EXPECT_NEAR(a.left, b.left, 1);
  EXPECT_NEAR(a.right, b.right, 1);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.bottom, b.bottom);
  t->EndScrollPlayout();
}

TEST_F(TextDraw, LongRollsAndCrawlsScrollWithoutOneHugeImage) {
  QString lines;
  for (int i = 0; i < 60; ++i) lines += u"Line\r"_qs;
  lines += u"End"_qs;
  // Both output heights are tried, because the 486-line output is also stretched across and must
  // cope with the same length.
  for (int height : {1080, 486}) {
    // Its bottom far down the page, its top on it.
    auto t = std::make_unique<CLMXObjectText>(&page);
    t->SetCharacters(makeChars(lines, testFormat(150, test::kTestSans)), 100, 13000);
    t->BeginScrollPlayout(1920, height);
    t->PrepareScrollImage(1920, height);
    EXPECT_FALSE(t->scrollImageFailed());
    const QSize extent = t->GetScrollExtent();
    EXPECT_GT(extent.height(), 8192);  // taller than any one image may be
    // The last line shows in its band.
    const RectI band{0, extent.height() - 2048, 1920, extent.height()};
    QImage part = blankFrame(band.width(), band.height());
    QPainter p(&part);
    t->RenderScrollBand(band, &p, nullptr, 0);
    p.end();
    // Ink this far down shows that the end of the text was neither cut off nor left out when the
    // roll was prepared.
    EXPECT_TRUE(inkOf(part).any()) << height;
    t->EndScrollPlayout();
    EXPECT_EQ(t->GetScrollExtent(), QSize(0, 0));
  }
}

TEST_F(TextDraw, ARotatedTextTooLargeToScrollIsLeftOutAndReported) {
  QString lines;
  for (int i = 0; i < 60; ++i) lines += u"Line\r"_qs;
  auto t = text(lines, 150);
  // The same number of lines scrolls well when upright, as the test before shows. Turned, the text
  // can't be prepared at this size, and the flag has to report it.
  t->ApplyCommand(int32_t{10}, kCmdRotation);
  t->BeginScrollPlayout(1920, 1080);
  t->PrepareScrollImage(1920, 1080);
  EXPECT_TRUE(t->scrollImageFailed());
  EXPECT_EQ(t->GetScrollExtent(), QSize(0, 0));
  QImage band = blankFrame(64, 64);
  QPainter p(&band);
  // Asking for a band after the failure is allowed and must leave the frame untouched.
  t->RenderScrollBand(RectI{0, 0, 64, 64}, &p, nullptr, 0);
  p.end();
  EXPECT_FALSE(inkOf(band).any());
  t->EndScrollPlayout();
}

// Korean, Chinese and Latin text through fontconfig, with the faces Windows files store.
TEST_F(TextDraw, ScriptsRenderInFontsThatHaveThem) {
  const struct {
    QString face;
    uint8_t charset;
    QString text;
    QString family;  // part of the family that must render it
  } cases[] = {
      {u"NanumGothic"_qs, 0x81, u"한글"_qs, u"Nanum"_qs},
      {u"굴림"_qs, 0x81, u"한글"_qs, u""_qs},  // a Windows face: a Korean stand-in
      {u"Noto Sans CJK SC"_qs, 0x86, u"中文"_qs, u"Noto Sans CJK"_qs},
      {u"DejaVu Sans"_qs, 0, u"Abc"_qs, u"DejaVu"_qs},
  };
  for (const auto& c : cases) {
    stFontAttr format = testFormat(36, c.face);
    format.desc.charset = c.charset;
    const FontFile file = matchFontFace(c.face, c.charset, format.desc.pitchAndFamily);
    if (!c.family.isEmpty()) {
      EXPECT_TRUE(file.family.contains(c.family)) << file.family.toStdString();
    }
    auto t = std::make_unique<CLMXObjectText>(&page);
    t->SetCharacters(makeChars(c.text, format), 100, 200);
    t->Prepare();
    // A box wider than 10 at size 36 shows that the font gave the character a real width.
    EXPECT_GT(test::copyOf(t->characters()[0].boxWidth), 10) << c.face.toStdString();
    QImage frame = blankFrame(640, 480);
    QPainter p(&frame);
    t->RenderScaled(&p, nullptr, 640, 480, 1.0f, 1.0f);
    p.end();
    EXPECT_TRUE(inkOf(frame).any()) << c.face.toStdString();
  }
  // The Korean stand-in has Hangul: its glyph is not the empty box of a missing one.
  const FontFile korean = matchFontFace(u"굴림"_qs, 0x81, 0x22);
  // Either family is accepted, since which one stands in depends on what fontconfig finds on the
  // machine.
  EXPECT_TRUE(korean.family.contains(u"Nanum"_qs) || korean.family.contains(u"Noto"_qs))
      << korean.family.toStdString();
}

TEST_F(TextDraw, FontconfigKnowsWhichFacesAreInstalled) {
  // Passing null selects the catalogue backed by fontconfig, which is the one under test.
  setFontCatalog(nullptr);
  const FontCatalog& catalog = fontCatalog();
  // DejaVu Sans and NanumGothic have to be installed for this to pass, and the two named faces
  // refused below must not be.
  EXPECT_TRUE(catalog.isInstalled(u"DejaVu Sans"_qs, 0, 0x22));
  EXPECT_TRUE(catalog.isInstalled(u"NanumGothic"_qs, 0x81, 0x22));
  EXPECT_FALSE(catalog.isInstalled(u"궁서"_qs, 0x81, 0x12));
  EXPECT_FALSE(catalog.isInstalled(u"Wingdings"_qs, 2, 2));
  EXPECT_FALSE(catalog.isInstalled(QString(), 0, 0));
}

}  // namespace
}  // namespace orvella
