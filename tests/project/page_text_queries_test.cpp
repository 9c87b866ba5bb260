#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/text_object.h"
#include "objects/text_services.h"
#include "project/page_manager.h"
#include "records/style_records.h"
#include "tests/project/page_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// Every glyph 20 pixels square, so no font is needed.
class SquareMetrics : public TextMetricsSource {
 public:
  void measure(stCharAttr& ch, bool) const override {
    ch.boxWidth = 20;
    ch.boxHeight = 20;
    ch.originX = 0;
    ch.advance = 20;
    ch.originY = 16;
  }
};

class PageTextQueryTest : public ::testing::Test {
 protected:
  PageTextQueryTest() : project(home.path("project")), page(&project, &view) {
    setTextMetrics(&metrics);
  }
  ~PageTextQueryTest() override {
    for (const auto& object : page.objects()) object->StopEditing();
    setTextMetrics(nullptr);
  }

  CLMXObjectText* addText(const char16_t* text) {
    auto object = std::make_unique<CLMXObjectText>(&page);
    std::vector<stCharAttr> chars;
    for (const char16_t* c = text; *c; ++c) {
      stCharAttr ch = blankCharAttr();
      ch.code = *c;
      ch.font.desc.pointSize = 15;
      metrics.measure(ch, true);
      chars.push_back(ch);
    }
    object->SetCharacters(chars, 50, 100);
    return static_cast<CLMXObjectText*>(page.AddObject(std::move(object)));
  }

  SquareMetrics metrics;
  test::TempHome home;
  test::FakeProject project;
  test::FakeView view;
  CPageManager page;
};

TEST_F(PageTextQueryTest, CopyNeedsARangeInsideTheEditedText) {
  CLMXObjectText* text = addText(u"abcd");
  EXPECT_FALSE(page.CanCopySelection());  // nothing selected
  ASSERT_TRUE(page.AddToSelection(text));
  EXPECT_FALSE(page.HasTextRangeSelected());
  EXPECT_TRUE(page.CanCopySelection());

  ASSERT_TRUE(text->BeginEditing(60, 90, true));
  EXPECT_FALSE(page.HasTextRangeSelected());
  EXPECT_FALSE(page.CanCopySelection());
  text->setSelection(1, 3);
  EXPECT_TRUE(page.HasTextRangeSelected());
  EXPECT_TRUE(page.CanCopySelection());

  // A second selected object makes it no single text.
  CLMXObject* shape = page.AddObject(std::make_unique<test::FakeObject>(&page, kObjectShape));
  ASSERT_TRUE(page.AddToSelection(shape));
  EXPECT_FALSE(page.HasTextRangeSelected());
  EXPECT_FALSE(page.CanCopySelection());
  text->EndEditing();
}

TEST_F(PageTextQueryTest, StyleOfTheOneSelectedText) {
  CLMXObjectText* text = addText(u"xy");
  stText style{};
  EXPECT_FALSE(page.GetSelectedTextStyle(&style));
  ASSERT_TRUE(page.AddToSelection(text));
  ASSERT_TRUE(page.GetSelectedTextStyle(&style));
  const auto code = style.character.code;  // a packed field: copied, not bound
  EXPECT_EQ(code, u'x');
  EXPECT_FALSE(page.GetSelectedTextStyle(nullptr));

  // A fake object of the text type is no text object.
  page.EmptySelection();
  CLMXObject* fake = page.AddObject(std::make_unique<test::FakeObject>(&page, kObjectText));
  ASSERT_TRUE(page.AddToSelection(fake));
  EXPECT_FALSE(page.GetSelectedTextStyle(&style));
  EXPECT_FALSE(page.HasTextRangeSelected());
}

TEST_F(PageTextQueryTest, BeginTextEditSelectsTheTextAndMakesThePageItsHost) {
  CLMXObjectText* text = addText(u"abcd");
  const auto log = std::make_shared<test::ObjectLog>();
  CLMXObject* shape =
      page.AddObject(std::make_unique<test::FakeObject>(&page, kObjectShape, log));
  ASSERT_TRUE(page.AddToSelection(shape));
  CLMXObjectText stranger(&page);  // not on the page

  EXPECT_FALSE(page.BeginTextEdit(0, 0, &stranger, true));
  EXPECT_FALSE(page.BeginTextEdit(0, 0, nullptr, true));
  EXPECT_EQ(page.selection(), std::vector<CLMXObject*>{shape});

  ASSERT_TRUE(page.BeginTextEdit(0, 0, text, true));
  EXPECT_TRUE(page.IsEditingText());
  EXPECT_EQ(page.selection(), std::vector<CLMXObject*>{text});
  EXPECT_EQ(log->draws, 1) << "the page is drawn under the text";
  EXPECT_FALSE(view.invalidated.empty());

  // Typing draws the page under the text again through its host.
  text->OnChar(u'e');
  EXPECT_EQ(log->draws, 2);

  // While one text is edited no other starts, and nothing changes.
  CLMXObjectText* other = addText(u"xy");
  EXPECT_FALSE(page.BeginTextEdit(0, 0, other, true));
  EXPECT_EQ(page.selection(), std::vector<CLMXObject*>{text});
  EXPECT_EQ(log->draws, 2);
}

// The text hands over its caret in view coordinates (the page area lies at (100, 50) in the view,
// the page is scrolled); the bands are worked out in display coordinates. A caret that shows
// must not scroll, one beyond either edge must scroll the view to it.
TEST_F(PageTextQueryTest, CrawlScrollsTheViewToTheCaret) {
  page.setPageType(kPageCrawl);
  CLMXObjectText* text = addText(std::u16string(100, u'a').c_str());
  ASSERT_TRUE(page.BeginTextEdit(0, 0, text, true));
  // 20 px glyphs at 50 %: caret i has its left edge at display x 25 + 10 i.
  const auto displayLeft = [&](int i) { return text->GetCaretRect(i).l - view.rect.l; };
  ASSERT_EQ(displayLeft(87), 895);
  ASSERT_EQ(displayLeft(100), 1025);

  text->setCaret(87);  // ends at 897, inside the 960 px view
  EXPECT_FALSE(text->EnsureCaretVisible(true));
  EXPECT_TRUE(view.horzCalls.empty());

  view.invalidated.clear();
  text->setCaret(100);  // ends at 1027: band 2 of 480 px comes into the band before the last
  EXPECT_TRUE(text->EnsureCaretVisible(true));
  ASSERT_EQ(view.horzCalls.size(), 1u);
  EXPECT_EQ(view.horzCalls[0], (std::pair<int32_t, int32_t>{480, 1440}));
  EXPECT_EQ(page.scrollOffset(), QPoint(480, 0));
  EXPECT_EQ(page.bands().index, 1);
  EXPECT_EQ(page.bands().count, 3);
  EXPECT_EQ(view.invalidated, std::vector<RectI>{page.pageRect()});
  EXPECT_EQ(text->caretRect().l, 1025 - 480 + view.rect.l) << "the caret follows the scroll";

  text->setCaret(60);  // 625 to 627 shows in the visible 480 to 1440
  EXPECT_FALSE(text->EnsureCaretVisible(true));
  text->setCaret(40);  // 425 lies before it: back to band 0
  EXPECT_TRUE(text->EnsureCaretVisible(true));
  ASSERT_EQ(view.horzCalls.size(), 2u);
  EXPECT_EQ(view.horzCalls[1], (std::pair<int32_t, int32_t>{0, 1440}));
}

TEST_F(PageTextQueryTest, StillPageTextNeverScrolls) {
  CLMXObjectText* text = addText(std::u16string(100, u'a').c_str());
  ASSERT_TRUE(page.BeginTextEdit(0, 0, text, true));
  text->setCaret(100);
  EXPECT_FALSE(text->EnsureCaretVisible(true));
  EXPECT_TRUE(view.horzCalls.empty());
  EXPECT_TRUE(view.vertCalls.empty());
}

}  // namespace
}  // namespace orvella
