/*
 * Checks the queries a page answers about its current selection: picture edit mode, picture path,
 * shape style and animation settings. One picture, one shape and one animation are added to a
 * page, then selected in turn. The single test relies on its order, since each block starts from
 * the selection the last one left or cleared.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QImage>

#include "objects/animation_object.h"
#include "objects/picture_object.h"
#include "objects/shape_object.h"
#include "objects/shape_style.h"
#include "project/page_manager.h"
#include "tests/project/page_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

class PageObjectQueryTest : public ::testing::Test {
 protected:
  PageObjectQueryTest() : project(home.path("project")), page(&project, &view) {
    QDir().mkpath(project.objectFolder());
  }

  // Declaration order matters: project takes its path from home, and page is given pointers to
  // project and view, so page is built last and destroyed first.
  test::TempHome home;
  test::FakeProject project;
  test::FakeView view;
  CPageManager page;
};

TEST_F(PageObjectQueryTest, QueriesAnswerForTheOneSelectedObjectOfTheirKind) {
  const QString source = home.path("logo.png");
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(0xFF3366CCu);
  // The image has to be on disk before the picture object is made from its path. The file name
  // asserted next is what the path check below builds on.
  ASSERT_TRUE(image.save(source));
  auto* picture = static_cast<CLMXObjectPicture*>(
      page.AddObject(std::make_unique<CLMXObjectPicture>(source, &page)));
  ASSERT_FALSE(picture->fileName().isEmpty());
  CLMXObject* shape = page.AddObject(std::make_unique<CLMXObjectShape>(&page, 0));
  auto* animation = static_cast<CLMXObjectAni*>(page.AddObject(std::make_unique<CLMXObjectAni>(&page)));

  // Nothing selected: every query says no.
  stShape style{};
  EXPECT_FALSE(page.IsPictureInEditMode());
  EXPECT_EQ(page.GetSelectedAnimationSettings(), nullptr);
  EXPECT_FALSE(page.GetSelectedShapeStyle(&style));
  EXPECT_TRUE(page.GetSelectedPicturePath().isEmpty());

  ASSERT_TRUE(page.AddToSelection(picture));
  EXPECT_FALSE(page.IsPictureInEditMode());
  // Selection alone is not edit mode; the selected picture must also be in pick mode.
  picture->setPickMode(true);
  EXPECT_TRUE(page.IsPictureInEditMode());
  EXPECT_EQ(page.GetSelectedPicturePath(), project.objectFolder() + u'/' + picture->fileName());

  // The path follows the first selected object; the single-object queries need one object.
  ASSERT_TRUE(page.AddToSelection(shape));
  EXPECT_FALSE(page.IsPictureInEditMode());
  EXPECT_FALSE(page.GetSelectedPicturePath().isEmpty());

  page.EmptySelection();
  ASSERT_TRUE(page.AddToSelection(shape));
  EXPECT_TRUE(page.GetSelectedShapeStyle(&style));
  EXPECT_TRUE(page.GetSelectedPicturePath().isEmpty());

  page.EmptySelection();
  ASSERT_TRUE(page.AddToSelection(animation));
  EXPECT_EQ(page.GetSelectedAnimationSettings(), &animation->settings());
}

}  // namespace
}  // namespace orvella
