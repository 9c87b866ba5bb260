#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace orvella
