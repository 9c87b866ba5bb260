#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "project/undo_store.h"
#include "tests/app/attribute_fakes.h"
#include "tests/app/frame_fixture.h"

namespace orvella {
namespace {

using test::FakeFields;
using test::StubObject;

int32_t edgeSize(const stAttribute& block) { return block.textParams.settings[stTextParams::kEdgeSize]; }

class MainFrameAttributesTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    ASSERT_NE(openProject("p"), nullptr);
    frame->setRibbonFields(&fields);
  }
  StubObject* add(int32_t type) {
    CPageManager* page = frame->GetCurrentPage();
    auto* object = static_cast<StubObject*>(page->AddObject(std::make_unique<StubObject>(page, type)));
    page->AddToSelection(object);
    return object;
  }

  FakeFields fields;
};

TEST_F(MainFrameAttributesTest, TheRouterTakesAttributeCommandsThroughTheFrameToTheSelection) {
  StubObject* text = add(kObjectText);
  CUndoStore* undo = frame->GetActiveProject()->undoStore();
  const size_t before = undo->undoCount();
  frame->router().state(225);
  fields.texts[225] = "12";
  ASSERT_TRUE(frame->router().execute(225));
  EXPECT_EQ(text->codes(), std::vector<int32_t>{225});
  EXPECT_EQ(edgeSize(frame->selectionAttributes()), 12);
  EXPECT_EQ(undo->undoCount(), before + 1) << "one undo record for the change";

  // Width is for one text only; master attribute mode is a checked toggle of the frame.
  add(kObjectShape);
  EXPECT_FALSE(frame->router().state(723).enabled);
  EXPECT_FALSE(frame->router().execute(723));
  EXPECT_FALSE(frame->router().state(5008).checked);
  ASSERT_TRUE(frame->router().execute(5008));
  EXPECT_TRUE(frame->router().state(5008).checked);
  EXPECT_TRUE(frame->attributeCommands().masterAttributes());
}

TEST_F(MainFrameAttributesTest, WithoutTheRibbonAFieldCommandReadsNothingAndChangesNothing) {
  frame->setRibbonFields(nullptr);
  frame->defaultAttributes().textParams.settings[stTextParams::kEdgeSize] = 6;
  ASSERT_TRUE(frame->router().execute(225));
  EXPECT_EQ(edgeSize(frame->defaultAttributes()), 6);
  // Step commands need no field.
  ASSERT_TRUE(frame->router().execute(228));
  EXPECT_EQ(edgeSize(frame->defaultAttributes()), 7);
}

}  // namespace
}  // namespace orvella
