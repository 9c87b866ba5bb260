#include "project/text_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/text_object.h"
#include "platform/strings.h"
#include "project/cancellable_progress.h"
#include "render/text_layout.h"
#include "tests/project/project_fakes.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

std::string show(const QString& text) {
  return text.toStdString();
}

std::vector<stCharAttr> codes(const char16_t* text) {
  std::vector<stCharAttr> out;
  for (const char16_t* p = text; *p; ++p) {
    stCharAttr c;
    c.code = *p;
    out.push_back(c);
  }
  return out;
}

QString textOf(const std::vector<stCharAttr>& chars) {
  QString out;
  for (const stCharAttr& c : chars) out.append(QChar(static_cast<char16_t>(c.code)));
  return out;
}

TEST(TextImport, Normalisation) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"A\r\n\r\nB", u"A\rB"},           // the blank line collapses
      {u"A\r\r\r\nB\r\n", u"A\rB\r"},
      {u"a    b", u"a b"},
      {u"a\tb", u"a b"},
      // Spaces collapse before tabs turn into spaces: the tab's space stays beside them.
      {u"a  \t b", u"a   b"},
      {u"a\t\tb", u"a  b"},
      {u"\r\n\r\n", u"\r"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalizeImportText(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
        << show(QString::fromUtf16(c.in));
}

TEST(TextImport, MarkedTextSplitsAtEveryMark) {
  struct Case {
    const char16_t* in;
    bool marked;
    std::vector<QString> pieces;
  };
  const Case cases[] = {
      {u"A//\rB//\rC", true, {"A", "B", "C"}},
      // Any "//" takes the character after it, once one mark ends a line somewhere.
      {u"a//b x//\rc", true, {"a", " x", "c"}},
      {u"http://x//\rnext", true, {"http:", "next"}},
      // A mark at the very end, or marks side by side, make no empty page.
      {u"A//\r//\rB//", true, {"A", "B"}},
      {u"a//b", false, {"a"}},
  };
  for (const Case& c : cases) {
    const QString in = QString::fromUtf16(c.in);
    EXPECT_EQ(isMarkedText(in), c.marked) << show(in);
    EXPECT_EQ(splitMarkedText(in), c.pieces) << show(in);
  }
}

TEST(TextImport, LinePagesAreCutByTheCount) {
  struct Case {
    const char16_t* in;
    int32_t lines;
    std::vector<QString> pages;
  };
  const Case cases[] = {
      {u"A\rB\rC\rD\rE", 2, {"A\rB", "C\rD", "E"}},
      {u"A\rB", 1, {"A", "B"}},
      {u"A\rB\rC", 15, {"A\rB\rC"}},
      // A page of one space or one CR is not made; a last space or CR goes.
      {u"A\r \rB", 1, {"A", "B"}},
      {u"AB ", 5, {"AB"}},
      {u"A\rB\r", 5, {"A\rB"}},
      {u"\r", 1, {}},
      // Out-of-range counts are held to 1..15.
      {u"A\rB", 0, {"A", "B"}},
  };
  for (const Case& c : cases) {
    std::vector<QString> got;
    for (const auto& page : cutLinePages(codes(c.in), c.lines)) got.push_back(textOf(page));
    EXPECT_EQ(got, c.pages) << show(QString::fromUtf16(c.in)) << " lines " << c.lines;
  }
}

class TextImportProject : public ::testing::Test {
 protected:
  TextImportProject() : rig(6) {
    test::pinTestFonts();
    stFontDesc& desc = block.font.desc;
    desc.pointSize = 30;
    std::memset(desc.faceName, 0, sizeof(desc.faceName));
    const QString face = test::kTestSans;
    for (qsizetype i = 0; i < face.size(); ++i) desc.faceName[i] = face[i].unicode();
    block.font.widthPercent = 150;  // the import sets 100
    block.layerSet.layers[stLayerSet::kFill].color = 0x80123456u;
    rig.frame.editor.defaults = block;
    rig.project.ExecuteCommand(int32_t{4}, kCmdSelectPage);
  }

  TextImportSettings settings(const char16_t* text, int32_t lines) const {
    TextImportSettings s;
    s.text = QString::fromUtf16(text);
    s.linesPerPage = lines;
    s.x = 100.0f;
    s.y = 900.0f;
    s.right = 1800;
    return s;
  }

  test::ProjectRig rig;
  stAttribute block{};
};

// Notes whether it was hidden, and how many messages were up by then.
class HidingProgress : public CancellableProgress {
 public:
  explicit HidingProgress(const test::RecordingPrompter& shown) : shown_(shown) {}
  void setTitle(const QString&) override {}
  void setText(const QString&) override {}
  void setRange(int, int) override {}
  void setPos(int) override {}
  bool cancelled() override { return false; }
  void hide() override { messagesWhenHidden = static_cast<int>(shown_.ids().size()); }
  int messagesWhenHidden = -1;

 private:
  const test::RecordingPrompter& shown_;
};

// Texts that would exhaust memory or time are refused whole, before any page is made, with a
// message naming the limit, and with the progress off the screen first; a text just inside the
// limits imports.
TEST_F(TextImportProject, TextsOverTheLimitsAreRefusedBeforeAnyPageIsMade) {
  installUiLanguage(kLanguageEnglish);
  auto lines = [](int count, int length) {
    QString line(length, u'x');
    line.append(QStringLiteral("\r\n"));
    return line.repeated(count);
  };
  struct Case {
    const char* name;
    QString text;
    int32_t linesPerPage;
    int pages;
    std::vector<int> messages;
  };
  const Case cases[] = {
      {"one line over the line limit", QString(2001, u'x'), 1, 0, {18302}},
      {"a long line among short ones", lines(3, 5) + QString(2001, u'x') + lines(3, 5), 1, 0, {18302}},
      {"over the character limit in short lines", lines(250001, 3), 15, 0, {18303}},
      {"over the page limit", lines(2001, 1), 1, 0, {18304}},
      {"over the page limit by marks", QStringLiteral("a//\r\n").repeated(2001), 1, 0, {18304}},
      {"a line at the limit", QString(2000, u'x'), 1, 1, {}},
      {"a marked page's line over the limit", "a//\r\n" + QString(2001, u'x'), 1, 0, {18302}},
  };
  for (const Case& c : cases) {
    test::RecordingPrompter shown;
    const int before = rig.project.pageCount();
    TextImportSettings s = settings(u"", c.linesPerPage);
    s.text = c.text;
    s.right = 1 << 20;  // no wrapping: the long line stays one line
    HidingProgress progress(shown);
    EXPECT_EQ(ImportText(rig.project, block, s, &progress), c.pages) << c.name;
    EXPECT_EQ(rig.project.pageCount(), before + c.pages) << c.name;
    EXPECT_EQ(shown.ids(), c.messages) << c.name;
    EXPECT_EQ(progress.messagesWhenHidden, c.messages.empty() ? -1 : 0) << c.name;
  }
}

// Prose whose paragraphs are single long lines imports: the limit is on the lines of the pages,
// which wrapping keeps short. A word no wrapping can break is still a line over the limit.
TEST_F(TextImportProject, LongParagraphsAreWrappedIntoPagesAndAnUnbreakableLineIsRefused) {
  installUiLanguage(kLanguageEnglish);
  const QString paragraph = QStringLiteral("word ").repeated(1200).trimmed();  // 5,999 characters
  struct Case { const char* name; QString text; int32_t lines; bool imports; std::vector<int> messages; };
  const Case cases[] = {
      {"two paragraphs of one line each", paragraph + "\r\n" + paragraph, 15, true, {}},
      {"a word longer than the limit", QString(2001, u'x') + " end", 15, false, {18302}},
      {"wrapped into more pages than the limit", paragraph.repeated(60), 1, false, {18304}},
  };
  for (const Case& c : cases) {
    test::RecordingPrompter shown;
    const int before = rig.project.pageCount();
    TextImportSettings s = settings(u"", c.lines);
    s.text = c.text;
    const int made = ImportText(rig.project, block, s);
    EXPECT_EQ(made > 0, c.imports) << c.name;
    EXPECT_EQ(rig.project.pageCount(), before + made) << c.name;
    EXPECT_EQ(shown.ids(), c.messages) << c.name;
    for (int i = 0; i < made; ++i) {
      const QString text = rig.project.GetPage(5 + i)->GetPageText();  // after the current page, 4
      for (const QString& line : text.split(u'\r'))
        EXPECT_LE(line.size(), kMaxImportLineCharacters) << c.name;
    }
  }
}

TEST_F(TextImportProject, PagesGoAfterTheCurrentPageOrAtTheEnd) {
  struct Case {
    const char* name;
    const char16_t* text;
    int32_t lines;
    int32_t append;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"after current page 4", u"A\r\n\r\nB\r\nC", 1, 0,
       {"0", "1", "2", "3", "4", "A", "B", "C", "5"}},
      {"marked, whatever the count", u"A//\r\nB//\r\nC", 15, 0,
       {"0", "1", "2", "3", "4", "A", "B", "C", "5"}},
      {"two lines a page", u"A\r\nB\r\nC\r\nD\r\nE", 2, 1,
       {"0", "1", "2", "3", "4", "5", "A\rB", "C\rD", "E"}},
  };
  for (const Case& c : cases) {
    test::ProjectRig fresh(6);
    fresh.frame.editor.defaults = block;
    fresh.project.ExecuteCommand(int32_t{4}, kCmdSelectPage);
    TextImportSettings s = settings(c.text, c.lines);
    s.append = c.append;
    EXPECT_EQ(ImportText(fresh.project, block, s), static_cast<int>(c.pages.size()) - 6) << c.name;
    std::vector<std::string> got;
    for (const auto& page : fresh.project.pages()) {
      const QString text = page->GetPageText();
      got.push_back(text.isEmpty() ? std::to_string(test::ProjectRig::tag(*page)) : show(text));
    }
    EXPECT_EQ(got, c.pages) << c.name;
    EXPECT_EQ(fresh.project.currentIndex(), 4) << c.name;
    EXPECT_EQ(fresh.project.currentPage(), fresh.project.GetPage(4)) << c.name;
    EXPECT_GE(fresh.listener.pageReloads, 1) << c.name;
  }
}

TEST_F(TextImportProject, CharactersTakeTheDefaultFormatAtWidth100) {
  ASSERT_EQ(ImportText(rig.project, block, settings(u"Hi", 2)), 1);
  const CPageManager* page = rig.project.GetPage(5);
  ASSERT_EQ(page->objects().size(), 1u);
  const auto* text = dynamic_cast<const CLMXObjectText*>(page->objects().front().get());
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->characters().size(), 2u);
  const stCharAttr c = text->characters().front();
  EXPECT_EQ(c.code, u'H');
  const int32_t width = c.font.widthPercent, size = c.font.desc.pointSize, advance = c.advance;
  const uint32_t color = c.color;
  EXPECT_EQ(width, 100);
  EXPECT_EQ(size, 30);
  EXPECT_EQ(color, 0x80123456u);
  EXPECT_GT(advance, 0);  // measured
  EXPECT_TRUE(page->IsModified());
}

TEST_F(TextImportProject, ALineLongerThanTheBlockWrapsAtItsLastSpace) {
  // The block ends just past the second word, so the third goes to a line of its own.
  const QString words = QStringLiteral("WWWW WWWW WWWW");
  std::vector<stCharAttr> chars = importCharacters(words, block);
  std::vector<QPointF> positions;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&positions, &lines, 100.0f, 900.0f, &bounds, chars, 1.0f, 1.0f);
  ASSERT_EQ(positions.size(), chars.size() + 1);
  TextImportSettings s = settings(u"WWWW WWWW WWWW", 1);
  s.right = static_cast<int32_t>(positions[9].x()) + 2;
  ASSERT_EQ(ImportText(rig.project, block, s), 2);
  EXPECT_EQ(show(rig.project.GetPage(5)->GetPageText()), "WWWW WWWW");
  EXPECT_EQ(show(rig.project.GetPage(6)->GetPageText()), "WWWW");
}

// Chinese has no spaces: a paragraph breaks between its characters, never putting closing
// punctuation at a line's start, and each page's text object lies inside the block. The pages
// hold every character in order.
TEST_F(TextImportProject, AChineseParagraphWrapsBetweenCharactersInsideTheBlock) {
  ASSERT_TRUE(setFaceName(block.font.desc, test::kTestCff));
  block.font.desc.pointSize = 60;  // 80 pixels a character: three lines of the block
  const char16_t* paragraph = u"起初，神创造天地。地是空虚混沌，渊面黑暗；神的灵运行在水面上。神说：要有光，就有了光。";
  ASSERT_EQ(QString::fromUtf16(paragraph).size(), 43);
  const TextImportSettings s = settings(paragraph, 2);
  ASSERT_EQ(ImportText(rig.project, block, s), 2);
  QString joined;
  std::vector<int> linesPerPage;
  for (int i = 5; i < 7; ++i) {
    const CPageManager* page = rig.project.GetPage(i);
    ASSERT_EQ(page->objects().size(), 1u);
    const RectI box = page->objects().front()->logicalRect();
    EXPECT_GE(box.l, static_cast<int>(s.x)) << "page " << i;
    EXPECT_LE(box.r, s.right) << "page " << i;
    const QStringList lines = page->GetPageText().split(u'\r');
    linesPerPage.push_back(static_cast<int>(lines.size()));
    for (const QString& line : lines) {
      ASSERT_FALSE(line.isEmpty());
      EXPECT_FALSE(QStringLiteral("，。；：").contains(line.front())) << show(line);
      joined += line;
    }
  }
  EXPECT_EQ(linesPerPage, (std::vector<int>{2, 1}));
  EXPECT_EQ(joined, QString::fromUtf16(paragraph));
}

TEST_F(TextImportProject, BlankLinesImportNothing) {
  EXPECT_EQ(ImportText(rig.project, block, settings(u"\r\n\r\n\r\n", 1)), 0);
  EXPECT_EQ(ImportText(rig.project, block, settings(u"", 1)), 0);
  EXPECT_EQ(rig.project.pageCount(), 6);
}

TEST_F(TextImportProject, AnEmptyProjectGetsThePagesInOrder) {
  rig.project.DeleteAllPages();
  ASSERT_EQ(ImportText(rig.project, block, settings(u"A\r\nB", 1)), 2);
  ASSERT_EQ(rig.project.pageCount(), 2);
  EXPECT_EQ(show(rig.project.GetPage(0)->GetPageText()), "A");
  EXPECT_EQ(show(rig.project.GetPage(1)->GetPageText()), "B");
}

}  // namespace
}  // namespace orvella
