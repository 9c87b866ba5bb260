/*
 * Checks the text object as a model: what it takes from the editor context when made, how commands
 * change its characters, position and parameters, and how a dragged box turns into font sizes and
 * widths. Font commands act on the selection if there is one and otherwise on the whole text, and
 * their result tells whether something changed. Expected numbers rest on the fixture's metrics,
 * where size 10 gives glyphs 13 pixels wide.
 */
#include "objects/text_object.h"

#include <gtest/gtest.h>

#include "objects/object_factory.h"
#include "records/text_style.h"
#include "tests/objects/text_fixture.h"

namespace orvella {
namespace {

using test::makeChars;
using test::testFormat;
using test::TextFixture;

class TextModel : public TextFixture {};

TEST_F(TextModel, FactoryMakesTextByTypeAndName) {
  const std::unique_ptr<CLMXObject> object = createObject(kObjectText, &page);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetType(), 1);
  EXPECT_EQ(object->className(), "CLMXObjectText");
  EXPECT_TRUE(object->IsRotatable());
  EXPECT_TRUE(object->CanBlink());
}

TEST_F(TextModel, NewTextTakesTheDefaultLayersAndSettings) {
  editorContext.defaults.layerSet.layers[2].color = 0xFF123456;
  editorContext.defaults.textParams.settings[stTextParams::kEdgeSize] = 7;
  page.zoomPercent = 50;
  CLMXObjectText t(&page);
  EXPECT_EQ(test::copyOf(t.layers().layers[2].color), 0xFF123456u);
  EXPECT_EQ(test::copyOf(t.textParams().settings[stTextParams::kEdgeSize]), 7);
  EXPECT_FLOAT_EQ(t.zoomFactor(), 0.5f);
  EXPECT_TRUE(t.characters().empty());
  EXPECT_EQ(t.selectionStart(), -1);
}

TEST_F(TextModel, SetCharactersPutsTheBoxBottomOnTheBaseline) {
  CLMXObjectText t(&page);
  t.SetCharacters(makeChars("abcde"), 100, 100);
  // Five 13-pixel glyphs; the box is 13 high, so its top goes to 87 and its bottom to 100.
  EXPECT_EQ(t.displayRect(), (RectI{100, 87, 165, 100}));
  EXPECT_EQ(t.GetName(), QStringLiteral("abcde"));
  EXPECT_EQ(t.renderCache().GetSize(), 5);
  // One position more than there are glyphs: the last is the end of the text, where the caret can
  // also stand.
  EXPECT_EQ(t.positions().size(), 6u);
}

TEST_F(TextModel, ZoomScalesTheAnchorAndLayout) {
  auto t = makeText("ab");
  const QPointF logical = t->anchor();
  // A new page zoom reaches the object through OnZoom. The logical anchor stays, while the display
  // anchor and the layout scale: 26 pixels become 52.
  page.zoomPercent = 200;
  t->OnZoom();
  EXPECT_EQ(t->displayAnchor(), logical * 2);
  EXPECT_FLOAT_EQ(t->zoomFactor(), 2.0f);
  EXPECT_EQ(t->displayRect().width(), 52);
  // Moving at zoom 200 moves the logical anchor by half.
  t->ApplyCommand(CommandOffset{10, 20}, kCmdNudgeRight);
  EXPECT_EQ(t->anchor(), logical + QPointF(5, 10));
}

TEST_F(TextModel, SetDisplayRectMovesByItsTopLeftOnly) {
  auto t = makeText("abc");
  const RectI before = t->displayRect();
  // The given rectangle is one pixel in size, and that size is ignored. Handle 0 is an 8-pixel
  // square centred on the top-left corner, so across it runs from 10 - 4 = 6 to 10 + 4 = 14.
  ASSERT_TRUE(t->ApplyCommand(RectI{10, 20, 11, 21}, kCmdSetDisplayRect));
  EXPECT_EQ(t->displayRect(), (RectI{10, 20, 10 + before.width(), 20 + before.height()}));
  EXPECT_EQ(t->handle(0), (RectI{6, 16, 14, 24}));
}

TEST_F(TextModel, FontCommandsReportWhetherAnythingChanged) {
  auto t = makeText("abc");
  stFontDesc desc = testFormat().desc;
  EXPECT_FALSE(t->ApplyCommand(desc, kCmdFontFace));  // the face it already has
  EXPECT_FALSE(t->ApplyCommand(desc, kCmdFontSize));
  // Up to here the descriptor equals the text's own, so both commands above report no change. A
  // differing size reports one and has the glyphs measured again, 13 pixels becoming 27.
  desc.pointSize = 20;
  EXPECT_TRUE(t->ApplyCommand(desc, kCmdFontSize));
  EXPECT_EQ(test::copyOf(t->characters()[1].font.desc.pointSize), 20);
  EXPECT_EQ(test::copyOf(t->characters()[1].boxWidth), 27);  // measured again
  setFaceName(desc, u"Other");
  t->setSelection(1, 2);
  EXPECT_TRUE(t->ApplyCommand(desc, kCmdFontFace));
  EXPECT_EQ(faceName(t->characters()[0].font.desc), QStringLiteral("Test Face"));
  EXPECT_EQ(faceName(t->characters()[1].font.desc), QStringLiteral("Other"));
  // A value of the wrong kind is not applied.
  EXPECT_FALSE(t->ApplyCommand(int32_t{5}, kCmdFontFace));
}

TEST_F(TextModel, FillLayerRecoloursTheSelectionOnlyWhenSolid) {
  struct Case {
    int32_t fillType;
    std::vector<uint32_t> expected;
  };
  // Fill type 0 is the solid one: the new colour goes to the selected characters 1 to 3. Fill type
  // 1 colours all five in spite of the selection.
  const Case cases[] = {
      {0, {0xFFFFFFFF, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFFFFFFFF}},
      {1, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}},
  };
  for (const Case& c : cases) {
    auto t = makeText("abcde");
    t->setSelection(1, 4);
    stLayer layer = t->layers().layers[0];
    layer.fillType = c.fillType;
    layer.color = 0xFF00FF00;
    EXPECT_TRUE(t->ApplyCommand(layer, kCmdFillLayer));
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(test::copyOf(t->characters()[i].color), c.expected[i]) << "fill type " << c.fillType << " char " << i;
    }
  }
}

TEST_F(TextModel, SpacingCommandsUseTheirOwnField) {
  auto t = makeText("ab");
  const CharacterSpacing v{50, 3, 4, 5};
  using Field = int32_t (*)(const stFontAttr&);
  const struct {
    int32_t code;
    Field field;
    int32_t expected;
  } cases[] = {
      {kCmdCharWidth, [](const stFontAttr& f) -> int32_t { return f.widthPercent; }, 50},
      {kCmdLetterSpacing, [](const stFontAttr& f) -> int32_t { return f.letterSpacing; }, 3},
      {kCmdLeading, [](const stFontAttr& f) -> int32_t { return f.leading; }, 4},
      {kCmdShear, [](const stFontAttr& f) -> int32_t { return f.shear; }, 5},
  };
  // The text is not made anew between passes, so by the end all four settings hold together, and
  // the two checks after the loop depend on that.
  for (const auto& c : cases) {
    EXPECT_TRUE(t->ApplyCommand(v, c.code));
    EXPECT_EQ(c.field(t->characters()[1].font), c.expected) << c.code;
  }
  EXPECT_EQ(test::copyOf(t->characters()[0].boxWidth), 6);  // the width percentage measured in
  // The letter spacing is scaled by the width percentage too: 13 * 50 / 100 gives 6 in whole
  // pixels, plus 3 * 50 / 100 = 1.5, so the glyphs start 7.5 apart.
  EXPECT_EQ(t->positions()[1].x() - t->positions()[0].x(), 6 + 3 * 50 / 100.0);
}

TEST_F(TextModel, RotationCommandChangesOnlyOnADifferentAngle) {
  auto t = makeText("ab");
  EXPECT_TRUE(t->ApplyCommand(int32_t{90}, kCmdRotation));
  EXPECT_FALSE(t->ApplyCommand(int32_t{90}, kCmdRotation));
  EXPECT_EQ(t->GetRotation(), 90);
  const RectI d = t->displayRect();
  // The display rectangle stays unrotated; only the bounding rectangle turns, so at 90 degrees its
  // width is the other's height.
  EXPECT_EQ(t->GetBoundingRect().width(), d.height());
}

TEST_F(TextModel, SymbolFontsByCommand) {
  struct Case {
    int32_t command;
    const char16_t* face;
    uint8_t charset, family;
  };
  // A command without a symbol font leaves the descriptor as it was. 2707 lies in the middle of
  // the numbers that have one, so they cannot be tested as one unbroken range. Of the cases here,
  // 2712 alone sets family 2.
  const Case cases[] = {
      {2702, u"궁서", 0x81, 0x12}, {2706, u"궁서", 0x81, 0x12}, {2708, u"궁서", 0x81, 0x12},
      {2710, u"궁서", 0x81, 0x12}, {2711, u"Webdings", 2, 0x12}, {2712, u"Wingdings", 2, 2},
      {2713, u"Wingdings 2", 2, 0x12}, {2714, u"Wingdings 3", 2, 0x12},
      {2707, u"Test Face", 1, 0x22},  // left unchanged
  };
  for (const Case& c : cases) {
    stFontDesc desc = testFormat().desc;
    CLMXObjectText::SetSymbolFont(desc, c.command);
    EXPECT_EQ(faceName(desc), QString::fromUtf16(c.face)) << c.command;
    EXPECT_EQ(test::copyOf(desc.charset), c.charset) << c.command;
    EXPECT_EQ(test::copyOf(desc.pitchAndFamily), c.family) << c.command;
  }
}

TEST_F(TextModel, InsertSymbolTakesTheCurrentFormatWithTheSymbolFace) {
  auto t = makeText("ab");
  edit(*t, 1);
  // The command number picks the face as in SetSymbolFont, 2712 being Wingdings. The symbol goes
  // in at caret 1 and pushes the caret to 2, so the next typed character lands at index 2.
  EXPECT_TRUE(t->ApplyCommand(SymbolInsert{0x41, 2712}, kCmdInsertSymbol));
  ASSERT_EQ(t->characters().size(), 3u);
  EXPECT_EQ(test::copyOf(t->characters()[1].code), 0x41);
  EXPECT_EQ(faceName(t->characters()[1].font.desc), QStringLiteral("Wingdings"));
  EXPECT_EQ(t->caret(), 2);
  // A symbol face chosen before goes on with the next typed characters.
  editorContext.selection.font = t->characters()[1].font;
  t->OnChar(u'x');
  EXPECT_EQ(faceName(t->characters()[2].font.desc), QStringLiteral("Wingdings"));
}

TEST_F(TextModel, TextStyleTakesTheWholeFormatOnlyForAnInstalledFace) {
  // false has to come first, since a face added to the catalogue stays there for the next pass.
  // Colour, size and text parameters apply in both; the face and the letter spacing need the face
  // installed.
  for (bool installed : {false, true}) {
    auto t = makeText("ab");
    stText style{};
    style.character = makeChars("x", testFormat(20, "Style Face"), 0xFF0000FF).front();
    style.character.font.letterSpacing = 9;
    style.textParams.settings[stTextParams::kOutlineSize] = 4;
    if (installed) catalog.installed.insert("Style Face");
    EXPECT_TRUE(t->ApplyCommand(&style, kCmdTextStyle));
    const stCharAttr ch = t->characters()[0];
    EXPECT_EQ(test::copyOf(ch.color), 0xFF0000FFu);
    EXPECT_EQ(test::copyOf(ch.font.desc.pointSize), 20);
    EXPECT_EQ(faceName(ch.font.desc), installed ? QStringLiteral("Style Face") : QStringLiteral("Test Face"));
    EXPECT_EQ(test::copyOf(ch.font.letterSpacing), installed ? 9 : 0);
    EXPECT_EQ(test::copyOf(t->textParams().settings[stTextParams::kOutlineSize]), 4);
    stText back{};
    ASSERT_TRUE(t->GetStyle(&back));
    EXPECT_EQ(test::copyOf(back.character.color), 0xFF0000FFu);
  }
}

TEST_F(TextModel, BlinkSetsAllOrTogglesTheSelection) {
  auto t = makeText("abcd");
  t->SetBlink(true);
  EXPECT_TRUE(t->GetBlink());
  // Covers characters 1 and 2. With a selection the argument no longer matters: both were on, so
  // passing true turns them off.
  t->setSelection(1, 3);
  t->SetBlink(true);  // toggles, whatever the value
  EXPECT_EQ(test::copyOf(t->characters()[0].blink), 1);
  EXPECT_EQ(test::copyOf(t->characters()[1].blink), 0);
  EXPECT_EQ(test::copyOf(t->characters()[2].blink), 0);
  EXPECT_EQ(test::copyOf(t->characters()[3].blink), 1);
}

TEST_F(TextModel, PostAttributesWritesTheSelectionBlock) {
  auto t = makeText("ab");
  stLayer layer = t->layers().layers[0];
  layer.color = 0xFF445566;
  t->ApplyCommand(layer, kCmdFillLayer);
  editorContext.notifications = 0;
  t->PostAttributesToFrame();
  EXPECT_EQ(test::copyOf(editorContext.selection.layerSet.layers[0].color), 0xFF445566u);
  EXPECT_EQ(test::copyOf(editorContext.selection.font.desc.pointSize), 10);
  EXPECT_EQ(editorContext.notifications, 1);
}

TEST_F(TextModel, MissingFaceIsKeptAndMeasuredInItsStandIn) {
  auto t = makeText("ab");
  std::vector<stCharAttr> chars = t->characters();
  // The fixture's catalogue holds just Test Face, so this one counts as missing. Its name must
  // survive while the stored width of 999 gives way to a fresh 13.
  setFaceName(chars[0].font.desc, u"궁서");
  chars[0].boxWidth = 999;  // metrics of a font this machine does not have
  t->CopyCharacters(chars);
  t->ReplaceMissingFaces();
  EXPECT_EQ(faceName(t->characters()[0].font.desc), QStringLiteral("궁서"));
  EXPECT_EQ(test::copyOf(t->characters()[0].boxWidth), 13);
  EXPECT_FALSE(noteMissingFace(QStringLiteral("궁서")));  // reported once already
}

// Resizing -------------------------------------------------------------------------------------

class TextResize : public TextFixture {};

TEST_F(TextResize, WiderBoxChangesOnlyTheWidths) {
  auto t = makeText("abcd");  // 52 wide at 100 %
  const RectI d = t->displayRect();
  // 78 / 52 is 150 %. The height is unchanged, so the size stays at 10.
  ASSERT_TRUE(t->TrackResize(RectI{d.l, d.t, d.l + 78, d.b}));
  for (const stCharAttr& ch : t->characters()) {
    EXPECT_EQ(test::copyOf(ch.font.widthPercent), 150);
    EXPECT_EQ(test::copyOf(ch.font.desc.pointSize), 10);
  }
}

TEST_F(TextResize, TallerBoxScalesSizesAndLeadingThenRefitsTheWidth) {
  auto t = makeText("ab");
  t->ApplyCommand(CharacterSpacing{100, 0, 3, 0}, kCmdLeading);
  const RectI d = t->displayRect();
  // The height is dealt with first: doubled, it takes size 10 to 20 and leading 3 to 6. The width
  // percentage is then worked out anew, because the box is to stay as wide as it was.
  ASSERT_TRUE(t->TrackResize(RectI{d.l, d.t, d.r, d.t + 2 * d.height()}));
  const stCharAttr ch = t->characters()[0];
  EXPECT_EQ(test::copyOf(ch.font.desc.pointSize), 20);
  EXPECT_EQ(test::copyOf(ch.font.leading), 6);
  // The old 26-pixel width over the natural 54 at size 20.
  EXPECT_EQ(test::copyOf(ch.font.widthPercent), 48);
}

TEST_F(TextResize, BadBoxesAreRefusedOrClamped) {
  auto t = makeText("ab");
  const RectI d = t->displayRect();
  EXPECT_FALSE(t->TrackResize(RectI{d.l, d.t, d.r, d.t}));  // no height
  EXPECT_EQ(test::copyOf(t->characters()[0].font.desc.pointSize), 10);
  // Dragged across the top edge: normalised, not negative sizes.
  ASSERT_TRUE(t->TrackResize(RectI{d.l, d.t, d.r, d.t - d.height() * 3}));
  EXPECT_EQ(test::copyOf(t->characters()[0].font.desc.pointSize), 30);
  const RectI e = t->displayRect();
  ASSERT_TRUE(t->TrackResize(RectI{e.l, e.t, e.r, e.t + e.height() * 200}));
  // 30 * 200 would be 6000, so the size stops at 999. Glyphs that large would need a width far
  // below 20 % to fit the narrow box, and the percentage stops there.
  EXPECT_EQ(test::copyOf(t->characters()[0].font.desc.pointSize), 999);
  EXPECT_GE(test::copyOf(t->characters()[0].font.widthPercent), 20);
  // An empty text has nothing to scale.
  CLMXObjectText empty(&page);
  empty.ScaleToBox(RectI{0, 0, 10, 10}, RectI{0, 0, 20, 20});
  EXPECT_TRUE(empty.characters().empty());
}

}  // namespace
}  // namespace orvella
