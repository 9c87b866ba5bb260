// The style library and the project dialogs as the operator meets them: a text style saved,
// applied to another text and found again after a restart; each dialog shown in every language.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTest>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "app/style_commands.h"
#include "platform/folders.h"
#include "platform/strings.h"
#include "project/page_manager.h"
#include "project/project_files.h"
#include "project/settings_files.h"
#include "records/environment.h"
#include "resources/string_ids.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"
#include "ui/image_file_dialog.h"
#include "ui/new_project_dialog.h"
#include "ui/open_project_dialog.h"
#include "ui/progress_dialog.h"

using namespace orvella;

namespace {

// Shows the window and saves its picture under the name given. Waiting for exposure and draining
// the event queue come before the grab, so that layout and painting are done by then. A window
// that is never exposed fails the check, but a picture is still saved.
void shoot(QWidget& window, const QString& name) {
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  window.grab().save(test::shotPath(name));
}

ProgramOptions withSteps(Prompter* answers, std::function<void(GuiStartup&)> steps) {
  return test::softwareOutputRun(answers, std::move(steps));
}

// Double-clicks at the view position, types, and leaves the text with Escape. The page's last
// object is taken as the one just typed, and it is selected because the style commands and
// selectedPointSize work on the selection. Null means there is no page or nothing on it.
CLMXObject* typeSelectedText(CMainFrame& frame, QPoint at, const QString& text) {
  CLumatixView* view = frame.documents().GetActiveView();
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at);
  QTest::keyClicks(view, text);
  QTest::keyClick(view, Qt::Key_Escape);
  CPageManager* page = frame.GetCurrentPage();
  if (!page || page->objects().empty()) return nullptr;
  CLMXObject* object = page->objects().back().get();
  page->SelectObject(object);
  return object;
}

// The point size of the selected text, or -1 when the page yields no text style.
int32_t selectedPointSize(CPageManager* page) {
  stText style;
  if (!page->GetSelectedTextStyle(&style)) return -1;
  const int32_t size = style.character.font.desc.pointSize;
  return size;
}

}  // namespace

// Two runs of the program share one temporary home, so the second can find the style only through
// what the first left on disk.
TEST(Operator, SavesATextStyleAppliesItAndFindsItAfterARestart) {
  test::TempHome home;
  test::RecordingPrompter answers;
  int code = runProgram(*qApp, withSteps(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CLumatixView* view = frame.documents().GetActiveView();
    ASSERT_NE(view, nullptr);
    const RectI r = view->pageRect();
    // A quarter and three quarters down the page: with t = 100 and b = 500 the clicks fall at 200
    // and 400, far enough apart that the second starts a new text.
    const QPoint top((r.l + r.r) / 2, r.t + (r.b - r.t) / 4);
    const QPoint bottom((r.l + r.r) / 2, r.t + (r.b - r.t) * 3 / 4);
    ASSERT_NE(typeSelectedText(frame, top, "Styled"), nullptr);
    stFontDesc desc{};
    desc.pointSize = 96;
    frame.GetCurrentPage()->ExecuteCommand(CommandValue{desc}, kCmdFontSize);
    ASSERT_TRUE(frame.router().execute(kCmdAddTextStyle));
    ASSERT_EQ(frame.styleCommands().library().count(StyleGallery::Text), 1);

    ASSERT_NE(typeSelectedText(frame, bottom, "Plain"), nullptr);
    // Checked before the style is applied; otherwise a text that began at 96 would prove nothing.
    ASSERT_NE(selectedPointSize(frame.GetCurrentPage()), 96);
    frame.styleCommands().chooseItem(StyleGallery::Text, 0);
    EXPECT_EQ(selectedPointSize(frame.GetCurrentPage()), 96);
    frame.close();
  }));
  // The restart means nothing unless the first run ended well, so a failure stops here.
  ASSERT_EQ(code, 0);

  code = runProgram(*qApp, withSteps(&answers, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    StyleGalleryModel* model = frame.styleCommands().model(StyleGallery::Text);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(model->data(model->index(0), Qt::DisplayRole).toString().endsWith(" 96"));
    const QImage picture = model->data(model->index(0), Qt::DecorationRole).value<QImage>();
    // The 90 by 48 area from pixel (3, 3) to (92, 50) is compared with the placeholder. Both sides
    // take one format first, as QImage also counts a differing format as unequal.
    EXPECT_NE(picture.copy(3, 3, 90, 48).convertToFormat(QImage::Format_ARGB32),
              StyleGalleryModel::placeholder().convertToFormat(QImage::Format_ARGB32));
    frame.close();
  }));
  EXPECT_EQ(code, 0);
}

TEST(Operator, ProjectAndImageDialogsInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    // The setting is stored before the start, since each language gets its own run of the program.
    if (l.language != 0x09) test::storeLanguage(l.language);
    const int code = runProgram(*qApp, withSteps(&answers, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      const QString workspaces = GetProjectsRoot() + "Workspaces";
      for (const char* name : {"Evening Service", "Morning News"}) {
        QString path = workspaces + "/" + name;
        // The home outlives each run, so later languages find these projects already made.
        if (!QFileInfo::exists(path)) {
          QDir().mkpath(path);
          CreateProjectFiles(&path, 1920, 1080);
        }
      }
      {
        // Each dialog has its own block, so it is gone before the next one opens and before the
        // frame, its parent, closes.
        CDlgPrj dialog(&frame);
        dialog.prepare(workspaces, "CGProject1", 1);
        shoot(dialog, QStringLiteral("new-project-%1").arg(l.name));
      }
      {
        CDlgOpenPrj dialog(workspaces, {}, &frame);
        dialog.setPreview(false);
        shoot(dialog, QStringLiteral("open-project-%1").arg(l.name));
        // The spy is connected before the preview is switched on, so it is listening when loading
        // begins.
        QSignalSpy loaded(&dialog, &CDlgOpenPrj::thumbnailsLoaded);
        dialog.setPreview(true);
        // The list shows at once; its pictures follow from a worker.
        EXPECT_TRUE(dialog.thumbnailsPending() == 0 || loaded.wait(10000));
        shoot(dialog, QStringLiteral("open-project-preview-%1").arg(l.name));
      }
      {
        CDlgProgress progress(&frame);
        progress.SetTitle(loadString(kStrConverting));
        progress.SetRange(0, 100);
        progress.SetText("3 / 10");
        progress.Create();
        // 30 of 100 agrees with the text "3 / 10" and leaves the bar partly filled in the picture.
        progress.SetPos(30);
        shoot(progress, QStringLiteral("progress-%1").arg(l.name));
      }
      {
        // Declared ahead of the dialog, which is built with its address, so it is destroyed after
        // it.
        stLayer layer{};
        CImageFileDialog images;
        std::unique_ptr<QFileDialog> dialog(images.build(false, loadString(kStrAllFormats), loadString(kStrOpen),
                                                         QString(), false,
                                                         kImageDialogLayerTemplate, &layer, &frame));
        shoot(*dialog, QStringLiteral("image-file-%1").arg(l.name));
      }
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
}
