/*
 * Checks how keystrokes, mouse actions and input-method compositions change a text object while it
 * is being edited. The helpers of the test class build an event and hand it to a controller, which
 * is not told which text to use and works on the one whose editing has begun. The outcome is then
 * read from the text itself. Since one text at a time can be edited, loops that make several texts
 * end each edit before the next.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "objects/text_edit_controller.h"
#include "objects/text_object.h"
#include "platform/virtual_keys.h"
#include "tests/objects/text_fixture.h"

namespace orvella {
namespace {

using test::textOf;
using test::TextFixture;
using Kind = TextEditEvent::Kind;

class TextEdit : public TextFixture {
 protected:
  TextEditResult send(Kind kind, int vk = 0, bool shift = false, bool keypad = false) {
    TextEditEvent e;
    e.kind = kind;
    e.vk = vk;
    e.shift = shift;
    e.keypad = keypad;
    return controller.handle(e);
  }
  TextEditResult key(int vk, bool shift = false) { return send(Kind::KeyDown, vk, shift); }
  TextEditResult typed(char16_t c, bool keypad = false) {
    TextEditEvent e;
    e.kind = Kind::Char;
    e.character = c;
    e.keypad = keypad;
    return controller.handle(e);
  }
  TextEditResult mouse(Kind kind, int x, int y, bool left = true) {
    TextEditEvent e;
    e.kind = kind;
    e.position = QPoint(x, y);
    e.leftButton = left;
    return controller.handle(e);
  }
  TextEditResult compose(Kind kind, const QString& text = {}, int cursor = 0) {
    TextEditEvent e;
    e.kind = kind;
    e.text = text;
    e.cursor = cursor;
    return controller.handle(e);
  }

  TextEditController controller;
};

TEST_F(TextEdit, EventsGoNowhereWithoutAnEditedText) {
  EXPECT_FALSE(key(VK_LEFT).handled);
}

// A shifted arrow keeps the end where the selection began and moves the other with the caret: from
// 2, two steps right give 2 to 4, and one step back gives 2 to 3. An arrow without Shift drops the
// selection.
TEST_F(TextEdit, ShiftArrowsSelectAndPlainArrowsDrop) {
  auto t = makeText("abcde");
  edit(*t, 2);
  key(VK_RIGHT, true);
  key(VK_RIGHT, true);
  EXPECT_EQ(t->selectionStart(), 2);
  EXPECT_EQ(t->selectionEnd(), 4);
  EXPECT_EQ(t->caret(), 4);
  EXPECT_EQ(t->selectionRects().size(), 1u);
  key(VK_LEFT, true);
  EXPECT_EQ(t->selectionEnd(), 3);
  key(VK_LEFT);
  EXPECT_FALSE(t->hasSelection());
  EXPECT_TRUE(t->selectionRects().empty());
}

TEST_F(TextEdit, CaretMotionAcrossLines) {
  struct Case {
    int start;
    int vk;
    int expected;
  };
  // Indices 0 to 2 lie on the first line and 3 to 5 on the second. End from 1 stops at 2, before
  // the carriage return, because 3 already belongs to the next line. With nowhere to go, the caret
  // stays.
  const Case cases[] = {
      {4, VK_HOME, 3}, {4, VK_END, 5}, {1, VK_HOME, 0}, {1, VK_END, 2},
      {1, VK_DOWN, 4},  // nearest x on the next line
      {4, VK_UP, 1},   {0, VK_UP, 0}, {5, VK_DOWN, 5}, {0, VK_LEFT, 0}, {5, VK_RIGHT, 5},
      {2, VK_DOWN, 5},  // the end of the last line counts on the way down
  };
  for (const Case& c : cases) {
    auto t = makeText("ab\rcd");
    edit(*t, c.start);
    key(c.vk);
    EXPECT_EQ(t->caret(), c.expected) << "from " << c.start << " key " << c.vk;
    t->EndEditing();
  }
}

TEST_F(TextEdit, DeletingAtTheEndsChangesNothing) {
  auto t = makeText("abc");
  edit(*t, 0);
  key(VK_BACK);
  t->setCaret(3);
  key(VK_DELETE);
  EXPECT_EQ(textOf(*t), QStringLiteral("abc"));
  key(VK_BACK);
  t->setCaret(0);
  key(VK_DELETE);
  EXPECT_EQ(textOf(*t), QStringLiteral("b"));
  EXPECT_EQ(t->renderCache().GetSize(), 1);
  EXPECT_EQ(t->GetName(), QStringLiteral("b"));
}

TEST_F(TextEdit, TypingReplacesTheSelectionAndMovesTheCaret) {
  auto t = makeText("abcde");
  edit(*t, 1);
  t->setSelection(1, 4);
  // The selection covers b, c and d, its end being exclusive. X takes their place and the caret
  // goes after it, to 2, where the return is typed next.
  typed(u'X');
  EXPECT_EQ(textOf(*t), QStringLiteral("aXe"));
  EXPECT_EQ(t->caret(), 2);
  typed(u'\r');
  typed(0x1B);  // Escape types nothing
  typed(0x08);
  EXPECT_EQ(textOf(*t), QStringLiteral("aX\re"));
  EXPECT_EQ(t->lines().size(), 2u);
  EXPECT_FALSE(page.invalidated.empty());
}

TEST_F(TextEdit, KeypadKeysTypeNothing) {
  auto t = makeText("ab");
  edit(*t, 2);
  typed(u'5', true);
  typed(u'\r', true);
  send(Kind::KeyDown, VK_BACK, false, true);
  EXPECT_EQ(textOf(*t), QStringLiteral("ab"));
}

// The composed text already stands among the characters while it is provisional, and each later
// step replaces it instead of adding to it. The three syllable forms thus take the same place
// after a, and the text stays three characters long.
TEST_F(TextEdit, CompositionBecomesOneCommittedCharacter) {
  auto t = makeText("ab");
  edit(*t, 1);
  compose(Kind::CompositionStart);
  compose(Kind::Composition, u"ㅎ"_qs, 1);
  EXPECT_EQ(textOf(*t), QStringLiteral("aㅎb"));
  key(VK_LEFT);  // keys wait while composing
  compose(Kind::Composition, u"하"_qs, 1);
  EXPECT_EQ(t->compositionLength(), 1);
  EXPECT_EQ(t->caret(), 2);
  compose(Kind::CompositionCommit, u"한"_qs);
  compose(Kind::CompositionEnd);
  EXPECT_EQ(textOf(*t), QStringLiteral("a한b"));
  EXPECT_EQ(t->caret(), 2);
  EXPECT_EQ(t->compositionLength(), 0);
  EXPECT_FALSE(t->isComposing());
}

TEST_F(TextEdit, CommitDropsOneTrailingIdeographicSpace) {
  const struct {
    QString commit, expected;
  } cases[] = {{u"가\u3000"_qs, u"가"_qs}, {u"\u3000"_qs, u"\u3000"_qs}, {u"가나"_qs, u"가나"_qs}};
  for (const auto& c : cases) {
    auto t = makeText("");
    ASSERT_TRUE(t->BeginEditing(10, 50, false));
    compose(Kind::CompositionStart);
    compose(Kind::CompositionCommit, c.commit);
    compose(Kind::CompositionEnd);
    EXPECT_EQ(textOf(*t), c.expected);
    t->EndEditing();
  }
}

TEST_F(TextEdit, CancelledCompositionLeavesNothing) {
  auto t = makeText("ab");
  edit(*t, 2);
  compose(Kind::CompositionStart);
  compose(Kind::Composition, u"ㄱ"_qs, 1);
  compose(Kind::CompositionEnd);
  EXPECT_EQ(textOf(*t), QStringLiteral("ab"));
  EXPECT_EQ(t->caret(), 2);
}

TEST_F(TextEdit, EndingAnEditReportsBlankTexts) {
  // Trailing returns are stripped as the edit ends, though a lone return stays. The result depends
  // on whether something other than spaces and returns is left: ab gives Stopped, the two blank
  // texts give Remove.
  const struct {
    QString text, after;
    EditStop stop;
  } cases[] = {
      {u"  \r \r"_qs, u"  \r "_qs, EditStop::Remove},
      {u"ab\r\r"_qs, u"ab"_qs, EditStop::Stopped},
      {u"\r"_qs, u"\r"_qs, EditStop::Remove},
  };
  for (const auto& c : cases) {
    auto t = makeText(c.text);
    edit(*t, 0);
    EXPECT_EQ(editorContext.mode, kToolTextEditing);
    EXPECT_EQ(t->StopEditing(), c.stop) << c.text.toStdString();
    EXPECT_EQ(textOf(*t), c.after);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_EQ(editorContext.mode, kToolSelect);
    EXPECT_TRUE(t->caretRect().isEmpty());
  }
}

TEST_F(TextEdit, NewTextStartsWithItsCaretAtTheClick) {
  page.originPoint = QPoint(20, 10);
  CLMXObjectText t(&page);
  ASSERT_TRUE(t.BeginEditing(200, 100, false));
  EXPECT_TRUE(t.IsEditing());
  // 13-pixel caret ending 8 pixels below the click.
  EXPECT_EQ(t.caretRect(), (RectI{200, 95, 202, 108}));
  // The display rectangle leaves out the page origin and the caret rectangle includes it: 200 - 20
  // = 180 and 95 - 10 = 85. After the 13-pixel a, the caret is at 180 + 13 + 20 = 213.
  EXPECT_EQ(t.displayRect().l, 180);
  EXPECT_EQ(t.displayRect().t, 85);
  typed(u'a');
  EXPECT_EQ(t.displayRect(), (RectI{180, 85, 193, 98}));
  EXPECT_EQ(t.caretRect(), (RectI{213, 95, 215, 108}));
  // A second text cannot start while this one is edited.
  CLMXObjectText other(&page);
  EXPECT_FALSE(other.BeginEditing(0, 0, true));
  const TextEditResult r = mouse(Kind::Press, 900, 500);
  EXPECT_EQ(r.stop, EditStop::Stopped);
  EXPECT_EQ(r.object, &t);
}

TEST_F(TextEdit, HitToIndex) {
  auto t = makeText("abcde");  // box (100, 87, 165, 100), 13 pixels a glyph
  // The nearest gap between glyphs wins: x 120 is 20 pixels in, closer to 26 than to 13, hence 2,
  // while 118 is 18 in and gives 1. Above the box the answer is 0 and below it the end, even at x
  // 150.
  const struct {
    int x, y, index;
  } cases[] = {
      {120, 90, 2}, {118, 90, 1}, {99, 90, 0}, {170, 90, 5}, {150, 80, 0}, {150, 120, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t->CharIndexFromPoint(c.x, c.y), c.index) << c.x << "," << c.y;
  }
  auto lines = makeText("ab\rcd");
  // Right of the first line's end: before its carriage return.
  EXPECT_EQ(lines->CharIndexFromPoint(300, lines->displayRect().t + 2), 2);
}

TEST_F(TextEdit, CaretGeometry) {
  auto t = makeText("abcde");
  EXPECT_EQ(t->GetCaretPoint(2), QPoint(126, 87));
  EXPECT_EQ(t->GetCaretRect(2), (RectI{126, 87, 128, 100}));
  EXPECT_EQ(t->GetCaretPoint(5), QPoint(165, 87));
  page.originPoint = QPoint(5, 6);
  page.scroll = QPoint(0, 10);
  edit(*t, 0);
  // The origin is added and the scroll subtracted: 100 + 5 = 105 across, 87 + 6 - 10 = 83 down.
  EXPECT_EQ(t->caretRect(), (RectI{105, 83, 107, 96}));

  // Far from the origin the caret's sums saturate instead of wrapping.
  page.originPoint = QPoint(INT32_MAX - 1, INT32_MAX - 50);
  const RectI far = t->GetCaretRect(5);
  EXPECT_EQ(far.r, INT32_MAX);
  EXPECT_EQ(far.b, INT32_MAX);
  EXPECT_GE(far.r, far.l);
}

TEST_F(TextEdit, MouseDragSelects) {
  auto t = makeText("abcde");
  edit(*t, 0);
  mouse(Kind::Press, 101, 90);
  EXPECT_TRUE(t->IsEditing());
  // x 140 is 40 pixels in and gives index 3. This first move after the press takes only the caret
  // along; the second opens the selection, which reaches back to the pressed index 0.
  mouse(Kind::Move, 140, 90);
  EXPECT_FALSE(t->hasSelection());
  EXPECT_EQ(t->caret(), 3);
  mouse(Kind::Move, 150, 90);
  EXPECT_EQ(t->selectionStart(), 0);
  EXPECT_EQ(t->selectionEnd(), 4);
  mouse(Kind::Release, 150, 90);
  mouse(Kind::Move, 101, 90, false);
  EXPECT_EQ(t->selectionEnd(), 4);
}

TEST_F(TextEdit, TextsFromTheKeyboardAreMeasuredInTheCurrentFormat) {
  // The size comes from the defaults, the colour from the first layer of the selection block. The
  // fixture gives the selection font size 10, so finding 20 shows which one was used; at 20 a
  // glyph measures 27 pixels.
  editorContext.defaults.font = test::testFormat(20);
  editorContext.selection.layerSet.layers[0].color = 0xFF00FF00;
  auto t = makeText("a");
  edit(*t, 1);
  t->InsertString(u"xy"_qs);
  ASSERT_EQ(t->characters().size(), 3u);
  EXPECT_EQ(test::copyOf(t->characters()[2].font.desc.pointSize), 20);
  EXPECT_EQ(test::copyOf(t->characters()[2].boxWidth), 27);
  EXPECT_EQ(test::copyOf(t->characters()[2].color), 0xFF00FF00u);
  EXPECT_EQ(t->caret(), 3);
}

}  // namespace
}  // namespace orvella
