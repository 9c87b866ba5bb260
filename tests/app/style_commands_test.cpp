/*
 * Runs the style commands of a main frame with an open project and checks what they change in the
 * style library, the gallery models and the page. Styles are taken from a selected object that the
 * test types in through the view. chooseItem then puts a stored text style back on the selection,
 * or picks the picture that kCmdBackgroundStyle uses. The selection index of each gallery links
 * these steps: adding moves it to the new entry, and deleting takes the entry it points at.
 */
#include "app/style_commands.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTest>

#include "app/editor_view.h"
#include "objects/command_ids.h"
#include "objects/lmx_object.h"
#include "project/page_manager.h"
#include "tests/app/frame_fixture.h"

namespace orvella {
namespace {

class StyleCommandsTest : public test::FrameFixture {
 protected:
  void SetUp() override {
    test::FrameFixture::SetUp();
    frame->resize(1300, 900);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    ASSERT_NE(openProject("p"), nullptr);
    view = frame->documents().GetActiveView();
    view->resize(1000, 600);
    view->relayout();
    view->setFocus();
  }
  void TearDown() override {
    // A failed test can leave an object in text editing, so editing is stopped before the base
    // class tears down.
    if (CPageManager* p = page()) p->StopEditing();
    test::FrameFixture::TearDown();
  }
  CPageManager* page() const { return frame->GetCurrentPage(); }
  StyleCommands& styles() { return frame->styleCommands(); }

  // Types as a user would, starting with a double-click in the middle of the page. The new object
  // is taken to be the last in the page's list, and it is selected afterwards because the add
  // commands are enabled only with a selection. Returns null if the page holds no object.
  CLMXObject* typeSelectedText(const QString& text) {
    const RectI r = view->pageRect();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint((r.l + r.r) / 2, (r.t + r.b) / 2));
    QTest::keyClicks(view, text);
    QTest::keyClick(view, Qt::Key_Escape);
    if (page()->objects().empty()) return nullptr;
    CLMXObject* object = page()->objects().back().get();
    page()->SelectObject(object);
    return object;
  }

  int32_t selectedPointSize() const {
    stText style;
    EXPECT_TRUE(page()->GetSelectedTextStyle(&style));
    const int32_t size = style.character.font.desc.pointSize;
    return size;
  }

  // Only pointSize is set, and the other fields stay zero. A failed ASSERT leaves this helper
  // alone, not the test that called it.
  void setPointSize(int32_t size) {
    stFontDesc desc{};
    desc.pointSize = size;
    ASSERT_TRUE(page()->ExecuteCommand(CommandValue{desc}, kCmdFontSize));
    ASSERT_EQ(selectedPointSize(), size);
  }

  bool enabled(int id) {
    CommandState state;
    EXPECT_TRUE(styles().onUpdate(id, &state)) << id;
    return state.enabled;
  }

  CLumatixView* view = nullptr;
};

TEST_F(StyleCommandsTest, TextStylesAreAddedAppliedAndDeletedByTheirIndex) {
  ASSERT_FALSE(enabled(kCmdAddTextStyle));
  ASSERT_NE(typeSelectedText("Ab"), nullptr);
  ASSERT_TRUE(enabled(kCmdAddTextStyle));
  setPointSize(40);
  ASSERT_TRUE(styles().onCommand(kCmdAddTextStyle));
  setPointSize(90);
  ASSERT_TRUE(styles().onCommand(kCmdAddTextStyle));
  ASSERT_EQ(styles().library().count(StyleGallery::Text), 2);
  EXPECT_EQ(styles().selection(StyleGallery::Text), 1);
  StyleGalleryModel* model = styles().model(StyleGallery::Text);
  ASSERT_EQ(model->rowCount(), 2);
  // The names end in the point size, which tells the entries apart: row 0 was added at 40, row 1
  // at 90.
  EXPECT_TRUE(model->data(model->index(0), Qt::DisplayRole).toString().endsWith(" 40"));
  EXPECT_TRUE(model->data(model->index(1), Qt::DisplayRole).toString().endsWith(" 90"));
  EXPECT_EQ(model->data(model->index(1), Qt::UserRole).toInt(), 1);

  // Neither style holds 20, so the 40 and 90 read below can only come from the styles applied.
  setPointSize(20);
  styles().chooseItem(StyleGallery::Text, 0);
  EXPECT_EQ(selectedPointSize(), 40);
  styles().chooseItem(StyleGallery::Text, 1);
  EXPECT_EQ(selectedPointSize(), 90);
  // Applying a text style is the page's 40052: no colour style is added by it.
  EXPECT_EQ(styles().library().count(StyleGallery::Color), 0);

  // Both paths are read before the delete, because the entries behind it move down: the style of
  // size 90 then answers to index 0.
  const QString first = styles().library().thumbnailPath(StyleGallery::Text, 0);
  const QString second = styles().library().thumbnailPath(StyleGallery::Text, 1);
  styles().chooseItem(StyleGallery::Text, 0);
  ASSERT_TRUE(enabled(kCmdDeleteTextStyle));
  ASSERT_TRUE(styles().onCommand(kCmdDeleteTextStyle));
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo::exists(second));
  // The index drops by one, from 0 to -1, although a style is left, so the delete command is off
  // until an entry is chosen again.
  EXPECT_EQ(styles().selection(StyleGallery::Text), -1);
  EXPECT_FALSE(enabled(kCmdDeleteTextStyle));
  ASSERT_EQ(model->rowCount(), 1);
  setPointSize(20);
  styles().chooseItem(StyleGallery::Text, 0);
  EXPECT_EQ(selectedPointSize(), 90);

  // Saved at once: the list file already holds the one left.
  std::vector<stText> saved;
  ASSERT_TRUE(LoadTextStyles(&saved));
  ASSERT_EQ(saved.size(), 1u);
  const int32_t savedSize = saved[0].character.font.desc.pointSize;
  EXPECT_EQ(savedSize, 90);
}

TEST_F(StyleCommandsTest, TheFramesAddColorStyleTakesTheSelectionsLayer) {
  ASSERT_FALSE(enabled(kCmdAddColorStyle));
  ASSERT_NE(typeSelectedText("C"), nullptr);
  ASSERT_TRUE(enabled(kCmdAddColorStyle));
  ASSERT_TRUE(styles().onCommand(kCmdAddColorStyle));
  // The selection has not changed since the first add, yet this makes a second entry: equal styles
  // are not merged.
  ASSERT_TRUE(styles().onCommand(kCmdAddColorStyle));
  EXPECT_EQ(styles().library().count(StyleGallery::Color), 2);
  EXPECT_EQ(styles().library().count(StyleGallery::Text), 0);
  EXPECT_EQ(styles().selection(StyleGallery::Color), 1);
  // Deleting the last selects the one before it.
  ASSERT_TRUE(styles().onCommand(kCmdDeleteColorStyle));
  EXPECT_EQ(styles().selection(StyleGallery::Color), 0);
  ASSERT_TRUE(styles().onCommand(kCmdDeleteColorStyle));
  EXPECT_EQ(styles().selection(StyleGallery::Color), -1);
  EXPECT_FALSE(enabled(kCmdDeleteColorStyle));
}

TEST_F(StyleCommandsTest, BackgroundClipArtGoesOnStillPagesAndAFailureIsReported) {
  QImage blue(64, 36, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  const QString source = home.path("blue.png");
  ASSERT_TRUE(blue.save(source));
  // The cast lets the test put a picture straight into the library; the model is reloaded next so
  // that it shows the entry.
  StyleLibrary& library = const_cast<StyleLibrary&>(styles().library());
  ASSERT_TRUE(library.addClipArt(StyleGallery::BackPic, source));
  styles().model(StyleGallery::BackPic)->reload();
  styles().chooseItem(StyleGallery::BackPic, 0);
  ASSERT_TRUE(enabled(kCmdBackgroundStyle));
  ASSERT_TRUE(styles().onCommand(kCmdBackgroundStyle));
  EXPECT_FALSE(page()->GetBackgroundPath().isEmpty());
  EXPECT_TRUE(answers.ids().empty());

  // The image went missing behind the program's back.
  ASSERT_TRUE(QFile::remove(library.imagePath(StyleGallery::BackPic, 0)));
  // The command still counts as handled when the picture is gone, and the failure shows only as
  // message 7114.
  ASSERT_TRUE(styles().onCommand(kCmdBackgroundStyle));
  EXPECT_EQ(answers.ids(), std::vector<int>{7114});
}

}  // namespace
}  // namespace orvella
