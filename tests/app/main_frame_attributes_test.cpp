#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QRadioButton>
#include <QTimer>

#include "app/main_frame.h"
#include "objects/command_ids.h"
#include "platform/strings.h"
#include "project/undo_store.h"
#include "resources/string_ids.h"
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
  frame->router().state(kCmdEdgeSize);
  fields.texts[225] = "12";
  ASSERT_TRUE(frame->router().execute(kCmdEdgeSize));
  EXPECT_EQ(text->codes(), std::vector<int32_t>{225});
  EXPECT_EQ(edgeSize(frame->selectionAttributes()), 12);
  EXPECT_EQ(undo->undoCount(), before + 1) << "one undo record for the change";

  // Width is for one text only; master attribute mode is a checked toggle of the frame.
  add(kObjectShape);
  EXPECT_FALSE(frame->router().state(kCmdCharWidth).enabled);
  EXPECT_FALSE(frame->router().execute(kCmdCharWidth));
  EXPECT_FALSE(frame->router().state(kCmdMasterAttributes).checked);
  ASSERT_TRUE(frame->router().execute(kCmdMasterAttributes));
  EXPECT_TRUE(frame->router().state(kCmdMasterAttributes).checked);
  EXPECT_TRUE(frame->attributeCommands().masterAttributes());
}

TEST_F(MainFrameAttributesTest, WithoutTheRibbonAFieldCommandReadsNothingAndChangesNothing) {
  frame->setRibbonFields(nullptr);
  frame->defaultAttributes().textParams.settings[stTextParams::kEdgeSize] = 6;
  ASSERT_TRUE(frame->router().execute(kCmdEdgeSize));
  EXPECT_EQ(edgeSize(frame->defaultAttributes()), 6);
  // Step commands need no field.
  ASSERT_TRUE(frame->router().execute(kCmdIncreaseEdgeSize));
  EXPECT_EQ(edgeSize(frame->defaultAttributes()), 7);
}

// The texture picker's Tile/Stretch buttons, driven through the frame's real file dialog: the
// choice reaches the layer and the selection, and a cancelled dialog changes nothing.
TEST_F(MainFrameAttributesTest, TheTexturePickersTileOrStretchChoiceReachesTheLayer) {
  const QString picture = home.path("wood.png");
  QImage tiny(4, 4, QImage::Format_ARGB32);
  tiny.fill(0xFF804020u);
  ASSERT_TRUE(tiny.save(picture));
  struct Case {
    const char* name;
    bool alreadyTexture;  // open through the colour selection of a texture fill, not the fill type
    int32_t stretchBefore;
    uint32_t button;  // the radio button clicked in the dialog
    bool accept;
    int32_t stretchAfter;
  };
  const Case cases[] = {
      {"fill type, tile", false, 1, kStrTile, true, 0},
      {"fill type, stretch", false, 0, kStrStretch, true, 1},
      {"colour selection, tile", true, 1, kStrTile, true, 0},
      {"colour selection, tile then cancel", true, 1, kStrTile, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPageManager* page = frame->GetCurrentPage();
    page->ClearSelection();
    StubObject* shape = add(kObjectShape);
    stLayer* layer = frame->attributeCommands().GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    layer->stretch = c.stretchBefore;
    if (c.alreadyTexture) {
      ASSERT_TRUE(setTexturePath(*layer, picture));
      layer->fillType = 2;
    } else {
      // A texture fill without a picture yet asks for one.
      ASSERT_TRUE(setTexturePath(*layer, u""));
      layer->fillType = 0;
    }
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
        if (b->text() == loadString(c.button)) b->click();
      answered = true;
      if (c.accept) {
        dialog->selectFile(picture);
        static_cast<QDialog*>(dialog)->accept();  // as its Open button does
      } else {
        dialog->reject();
      }
    });
    frame->router().updateAll();  // as the idle update does, before the operator picks
    fields.indexes[kCmdFillType] = 2;
    ASSERT_TRUE(frame->router().execute(c.alreadyTexture ? kCmdColorSelection : kCmdFillType));
    ASSERT_TRUE(answered) << "the file dialog opened";
    layer = frame->attributeCommands().GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    // The record is packed: its fields are read into aligned copies.
    const int32_t stretch = layer->stretch, fillType = layer->fillType;
    EXPECT_EQ(stretch, c.stretchAfter);
    EXPECT_EQ(fillType, 2);
    const stLayer* sent = shape->last<stLayer>(kCmdFillLayer);
    if (c.accept) {
      ASSERT_NE(sent, nullptr) << "the chosen texture goes to the selection";
      const int32_t sentStretch = sent->stretch;
      EXPECT_EQ(sentStretch, c.stretchAfter);
    } else {
      EXPECT_EQ(sent, nullptr);
    }
  }
}

}  // namespace
}  // namespace orvella
