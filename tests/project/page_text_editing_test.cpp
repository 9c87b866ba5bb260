/*
 * Runs page commands on real text objects: separating a text into pieces, ending an edit, and
 * copying, cutting and pasting within or outside an edit. Each test puts a text on the page,
 * selects it, often opens it for editing, and then checks the text, the object list, the undo list
 * and the clipboard. Fixed metrics and a fake font catalog are installed globally for the duration
 * of a test, so character positions do not depend on the machine's fonts. The edited text is
 * global state too, and has to be closed before those fakes are removed.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "objects/text_object.h"
#include "project/page_clipboard.h"
#include "project/page_manager.h"
#include "tests/objects/text_fixture.h"
#include "tests/project/page_edit_fixture.h"

namespace orvella {
namespace {

using test::EditFixture;
using test::inView;

// Real texts on the page, measured by the fixed metrics of the text tests.
class TextPageTest : public EditFixture {
 protected:
  TextPageTest() {
    // Metrics and catalog are global pointers to members of this fixture. They have to be in place
    // before a text is prepared, as that is when its characters are measured.
    setTextMetrics(&metrics);
    setFontCatalog(&catalog);
    project.mainFrame.defaults.font = test::testFormat();
    project.mainFrame.selected.font = test::testFormat();
  }
  ~TextPageTest() override {
    // A test may finish with a text still open. The edit is ended first, while the fakes are
    // installed; only then are the global pointers cleared, before the members they point to are
    // destroyed.
    if (CLMXObjectText::editingObject()) CLMXObjectText::editingObject()->EndEditing();
    setTextMetrics(nullptr);
    setFontCatalog(nullptr);
  }

  CLMXObjectText* addText(const QString& text) {
    auto made = std::make_unique<CLMXObjectText>(page.get());
    made->SetCharacters(test::makeChars(text), 100, 100);
    // Lays the text out before the page gets it, so positions() and displayRect() can be read as
    // soon as this returns. The page owns the text afterwards.
    made->Prepare();
    return static_cast<CLMXObjectText*>(page->AddObject(std::move(made)));
  }

  test::FakeMetrics metrics;
  test::FakeCatalog catalog;
};

// Separation -------------------------------------------------------------------------------------

struct SeparateCase {
  const char* name;
  const char16_t* text;
  int32_t command;
  std::vector<QString> pieces;   // empty: refused, the text stays
  std::vector<int> firstChars;   // the source index each piece starts at
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the struct's raw bytes.
void PrintTo(const SeparateCase& c, std::ostream* os) { *os << c.name; }

class SeparateTest : public TextPageTest, public ::testing::WithParamInterface<SeparateCase> {};

TEST_P(SeparateTest, EachPieceStandsWhereItStood) {
  const SeparateCase& c = GetParam();
  CLMXObjectText* source = addText(QString::fromUtf16(c.text));
  select({source});
  // A copy, not a reference: a successful command removes the source from the page, after which
  // its pointer and its positions may no longer be used.
  const std::vector<QPointF> where = source->positions();

  const int result = page->ExecuteCommand({}, c.command);

  // A refusal returns 0 and must leave no trace: the same object on the page and an empty undo
  // list.
  if (c.pieces.empty()) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(order(), (std::vector<const CLMXObject*>{source}));
    EXPECT_TRUE(project.undo.empty());
    return;
  }
  EXPECT_EQ(result, 1);
  ASSERT_EQ(page->objects().size(), c.pieces.size());
  for (size_t i = 0; i < c.pieces.size(); ++i) {
    const auto* piece = dynamic_cast<const CLMXObjectText*>(page->objects()[i].get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetName(), c.pieces[i]);
    ASSERT_FALSE(piece->positions().empty());
    // The piece's first character is matched with the place the same character had in the source.
    // One unit of tolerance allows for rounding when a piece gets its own origin.
    const QPointF stood = where[static_cast<size_t>(c.firstChars[i])];
    EXPECT_NEAR(piece->positions().front().x(), stood.x(), 1.0) << "piece " << i;
    EXPECT_NEAR(piece->positions().front().y(), stood.y(), 1.0) << "piece " << i;
  }
  EXPECT_EQ(selected(), order()) << "the pieces are the selection; the source is gone";
  // Removing the source and adding all the pieces is a single step, so one undo is enough to bring
  // the text back.
  EXPECT_EQ(project.undo.size(), 1u);
}

// Indices count every source character, including those that yield no piece. In "ab\rc" the line
// break has index 2, so the pieces start at 0, 1 and 3; in "ab cd" the space is skipped the same
// way. The case names become part of the test names and so must contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Commands, SeparateTest,
    ::testing::Values(
        SeparateCase{"ByCharacterSkipsSpaces", u"ab cd", kCmdSeparateByCharacter,
                     {"a", "b", "c", "d"}, {0, 1, 3, 4}},
        SeparateCase{"ByCharacterAcrossLines", u"ab\rc", kCmdSeparateByCharacter,
                     {"a", "b", "c"}, {0, 1, 3}},
        SeparateCase{"ByLine", u"ab\rcd", kCmdSeparateByLine, {"ab", "cd"}, {0, 3}},
        SeparateCase{"AnEmptySecondLineMakesNoPiece", u"ab\r", kCmdSeparateByLine, {"ab"}, {0}},
        SeparateCase{"OneLineIsNotSeparated", u"abc", kCmdSeparateByLine, {}, {}},
        SeparateCase{"OneCharacterIsNotSeparated", u"a", kCmdSeparateByCharacter, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The end of an edit -----------------------------------------------------------------------------

TEST_F(TextPageTest, TypingIsOneUndoStepWhenTheEditEnds) {
  CLMXObjectText* text = addText(QStringLiteral("ab"));
  select({text});
  ASSERT_TRUE(page->EditSelectedText());
  text->OnChar(u'x');
  text->OnChar(u'y');
  EXPECT_TRUE(project.undo.empty()) << "nothing is recorded while typing";

  EXPECT_TRUE(page->StopEditing());
  EXPECT_EQ(project.undo.size(), 1u);
  EXPECT_TRUE(page->IsModified());
  // The typed letters come before "ab", which shows that opening the edit this way leaves the
  // caret at the start of the text.
  EXPECT_EQ(page->GetPageText(), QStringLiteral("xyab"));
  EXPECT_EQ(project.pageChanges, 1);

  // An edit that changes nothing records nothing.
  page->SetModified(false);
  // The modified flag was cleared just before, so if it were set again it could only come from
  // this edit. The undo count stays at the one step from the typing above.
  ASSERT_TRUE(page->EditSelectedText());
  EXPECT_TRUE(page->StopEditing());
  EXPECT_EQ(project.undo.size(), 1u);
  EXPECT_FALSE(page->IsModified());
}

TEST_F(TextPageTest, ANewTextLeftBlankGoesWithoutATrace) {
  page->InsertTextAt(300, 300);
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_TRUE(page->objects().front()->IsEditing());
  // The blank text is dropped when the edit ends, and neither its insertion nor its removal
  // reaches the undo list.
  EXPECT_TRUE(page->StopEditing());
  EXPECT_TRUE(page->objects().empty());
  EXPECT_TRUE(project.undo.empty());

  page->InsertTextAt(300, 300);
  // The page's list holds base-class pointers, so the global editing object is the direct way to
  // the text that InsertTextAt has just created and opened.
  CLMXObjectText::editingObject()->OnChar(u'h');
  CLMXObjectText::editingObject()->OnChar(u'i');
  EXPECT_TRUE(page->StopEditing());
  ASSERT_EQ(page->objects().size(), 1u);
  EXPECT_EQ(page->objects().front()->GetName(), QStringLiteral("hi"));
  // Inserting the object and typing into it count as one step, recorded when the edit ends.
  EXPECT_EQ(project.undo.size(), 1u);
}

TEST_F(TextPageTest, ADoubleClickEditsTheTextUnderItOrStartsANewOne) {
  CLMXObjectText* text = addText(QStringLiteral("abc"));
  const RectI r = text->displayRect();
  // The middle of the text's own rectangle is sure to hit it, whatever size the metrics give. The
  // second click, at (800, 450), is far from a text placed at (100, 100).
  page->OnLButtonDblClk(down(inView((r.l + r.r) / 2, (r.t + r.b) / 2)));
  EXPECT_TRUE(text->IsEditing());
  EXPECT_EQ(page->objects().size(), 1u);
  page->OnLButtonDblClk(down(inView(800, 450)));
  // Opening the new text ends the edit of the old one, as only one text can be in editing at a
  // time. The old one has characters and so stays, which makes two objects.
  EXPECT_FALSE(text->IsEditing());
  EXPECT_EQ(page->objects().size(), 2u) << "a new text where nothing was";
}

// Cut and paste inside the edited text -----------------------------------------------------------

TEST_F(TextPageTest, CutTakesTheSelectedCharactersOnly) {
  MemoryClipboard clipboard;
  project.clip = &clipboard;
  CLMXObjectText* text = addText(QStringLiteral("abcd"));
  select({text});
  ASSERT_TRUE(page->EditSelectedText());
  // The end is exclusive: 1 to 3 covers "b" and "c". With a text open, Cut acts on this range and
  // leaves the object itself on the page.
  text->setSelection(1, 3);

  EXPECT_EQ(page->ExecuteCommand({}, kCmdCut), 1);

  EXPECT_EQ(text->GetName(), QStringLiteral("ad"));
  EXPECT_EQ(page->objects().size(), 1u);
  const std::optional<QByteArray> block = clipboardBlock(clipboard, ClipboardBlock::Objects);
  ASSERT_TRUE(block.has_value());

  // The cut characters go back in at the caret.
  EXPECT_EQ(page->ExecuteCommand({}, kCmdPaste), 1);
  // Checks only that "bc" is back in one piece and nothing else was added, without fixing where
  // the caret was left by the cut.
  EXPECT_EQ(text->GetName().size(), 4);
  EXPECT_TRUE(text->GetName().contains(QStringLiteral("bc")));

  // Plain text from outside carries no object block, so this takes the other paste route, where
  // "x\ny" goes in as "xy".
  auto plain = std::make_unique<QMimeData>();
  plain->setText(QStringLiteral("x\ny"));
  clipboard.setMimeData(std::move(plain));
  EXPECT_EQ(page->ExecuteCommand({}, kCmdPaste), 1);
  EXPECT_TRUE(text->GetName().contains(QStringLiteral("xy"))) << "line feeds are dropped";
}


TEST_F(TextPageTest, CopyPutsTheRangeOrTheObjectsOnTheClipboardAndChangesNothing) {
  MemoryClipboard clipboard;
  project.clip = &clipboard;
  CLMXObjectText* text = addText(QStringLiteral("abcd"));
  EXPECT_EQ(page->ExecuteCommand({}, kCmdCopy), 0) << "nothing selected, nothing copied";
  EXPECT_EQ(clipboard.mimeData(), nullptr);

  select({text});
  EXPECT_EQ(page->ExecuteCommand({}, kCmdCopy), 1);
  ASSERT_NE(clipboard.mimeData(), nullptr);
  std::optional<QByteArray> block = clipboardBlock(clipboard, ClipboardBlock::Objects);
  ASSERT_TRUE(block.has_value());
  // The block for one object is four bytes longer than the object's own buffer.
  EXPECT_EQ(block->size(), 4 + text->GetBufferSize()) << "the whole object";
  EXPECT_EQ(page->objects().size(), 1u);

  ASSERT_TRUE(page->EditSelectedText());
  text->setSelection(1, 3);
  EXPECT_EQ(page->ExecuteCommand({}, kCmdCopy), 1);
  // While editing, the selected range is also offered as plain text, so "bc" can be read without
  // decoding the object block.
  EXPECT_EQ(clipboard.mimeData()->text(), QStringLiteral("bc"));
  EXPECT_EQ(text->GetName(), QStringLiteral("abcd")) << "copy leaves the text as it was";
  EXPECT_TRUE(text->IsEditing());
  EXPECT_TRUE(project.undo.empty());
  EXPECT_FALSE(page->IsModified());
}

TEST_F(TextPageTest, APastedTextRecordKeepsEachCharactersFormat) {
  MemoryClipboard clipboard;
  project.clip = &clipboard;
  // A source whose characters each have their own size and colour.
  auto source = std::make_unique<CLMXObjectText>(page.get());
  std::vector<stCharAttr> chars = test::makeChars(QStringLiteral("xy"), test::testFormat(40));
  chars[1] = test::makeChars(QStringLiteral("y"), test::testFormat(60), 0xFF00FF00).front();
  source->SetCharacters(chars, 100, 100);
  // The source is never added to the page. Its block is built directly, so this test depends on
  // the paste alone and not on the copy command.
  std::vector<CLMXObject*> one{source.get()};
  ASSERT_TRUE(putClipboardBlock(clipboard, ClipboardBlock::Objects, *buildObjectBlock(one)));

  CLMXObjectText* text = addText(QStringLiteral("ab"));
  select({text});
  ASSERT_TRUE(page->EditSelectedText());
  // Puts the caret between "a" and "b", so the pasted pair has untouched characters on both sides.
  text->setCaret(1);
  EXPECT_EQ(page->ExecuteCommand({}, kCmdPaste), 1);

  EXPECT_EQ(text->GetName(), QStringLiteral("axyb"));
  const std::vector<stCharAttr>& got = text->characters();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(int32_t{got[1].font.desc.pointSize}, 40);
  EXPECT_EQ(int32_t{got[2].font.desc.pointSize}, 60);
  EXPECT_EQ(uint32_t{got[2].color}, 0xFF00FF00u);
  EXPECT_EQ(int32_t{got[3].font.desc.pointSize}, 10) << "the text's own characters keep theirs";
  // It was at 1 and two characters went in, hence 3; further typing continues after the pasted
  // text.
  EXPECT_EQ(text->caret(), 3) << "the caret stands behind the pasted characters";
}

}  // namespace
}  // namespace orvella
