// The program as an operator meets it: started for real on a virtual display, driven through
// its windows with Qt Test's input events, and watched at its software output.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>

#include "app/commands.h"
#include "app/editor_view.h"
#include "objects/command_ids.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/text_object.h"
#include "platform/folders.h"
#include "platform/key_state.h"
#include "playout/play_engine.h"
#include "project/document.h"
#include "project/page_manager.h"
#include "project/settings_files.h"
#include "records/environment.h"
#include "tests/operator/operator_support.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

using namespace orvella;

namespace {

const QString kTyped = QStringLiteral("Hello 안녕 你好");

void screenshot(CMainFrame& frame, const QString& name) {
  QApplication::processEvents();
  frame.grab().save(test::shotPath(name));
}


ProgramOptions optionsWith(Prompter* answers, test::OutputWatch* watch, std::function<void(GuiStartup&)> steps) {
  std::function<void(const ArrivedFrame&)> onFrame;
  if (watch) onFrame = [watch](const ArrivedFrame& f) { watch->onFrame(f); };
  return test::softwareOutputRun(answers, std::move(steps), std::move(onFrame));
}

// "Hello 안녕 你好": the Latin letters as keys, the Korean and Chinese words through the input
// method, as an operator types them.
void typeTitle(QWidget* view) {
  QTest::keyClicks(view, "Hello ");
  for (const QString& word : {QStringLiteral("안녕"), QStringLiteral("你好")}) {
    QInputMethodEvent composing(word.left(1), {});
    QApplication::sendEvent(view, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(word);
    QApplication::sendEvent(view, &commit);
    if (word == QStringLiteral("안녕")) QTest::keyClicks(view, " ");
  }
}

CPageManager& firstPage(CMainFrame& frame) {
  CProjectManager* project = frame.GetActiveProject();
  EXPECT_NE(project, nullptr);
  return *project->GetPage(0);
}

}  // namespace

TEST(Operator, TypesSavesReopensAndPlaysAPageToTheOutput) {
  test::TempHome home;
  test::RecordingPrompter answers;
  // Keypad Enter plays only while Num Lock is off.
  setNumLockProvider([] { return false; });

  // First start: a new default project; a text typed in place, with the input method for the
  // Korean and Chinese words, then saved with Ctrl+S.
  QString projectFile;
  int code = runProgram(*qApp, optionsWith(&answers, nullptr, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CLumatixView* view = frame.documents().GetActiveView();
    ASSERT_NE(view, nullptr);
    projectFile = frame.documents().GetActiveDoc()->GetProjectPath();
    view->setFocus();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, test::pageCentre(*view));
    ASSERT_NE(CLMXObjectText::editingObject(), nullptr) << "a double click starts a text";
    typeTitle(view);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(CLMXObjectText::editingObject(), nullptr);
    screenshot(frame, "typed-en");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(frame.GetActiveProject()->IsModified()) << "Ctrl+S saved the project";
    frame.close();
  }));
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(projectFile.isEmpty());

  // Second start: the project comes back with the text; played with a cut in and a fade out.
  test::OutputWatch watch;
  code = runProgram(*qApp, optionsWith(&answers, &watch, [&](GuiStartup& hooks) {
    CMainFrame& frame = *hooks.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_EQ(frame.documents().GetActiveDoc()->GetProjectPath(), projectFile);
    CPageManager& page = firstPage(frame);
    ASSERT_EQ(page.objects().size(), 1u);
    EXPECT_EQ(page.objects().front()->GetName(), kTyped);
    screenshot(frame, "reopened-en");
    EXPECT_FALSE(frame.status().text(6).isEmpty()) << "the output's format";
    EXPECT_FALSE(frame.status().outputNotice().isEmpty()) << "no device: the software output plays";

    stPageEffect effect = page.effect();
    effect.inType = 3;   // Cut
    effect.outType = 4;  // Fade
    page.setEffect(effect);

    CLumatixView* view = frame.documents().GetActiveView();
    view->setFocus();
    CPlayEngine* engine = frame.playMode().engine();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.frames() > 0; }, 10000)) << "the output runs";
    const int64_t before = watch.frames();
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    // The cut puts the page on air at once; the engine then waits for the next Enter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.inkedSince(before) > 0 && !engine->IsEffectRunning(); }, 10000))
        << "the text reached the output";
    screenshot(frame, "on-air-en");
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.last() == 0; }, 10000)) << "then nothing";
    frame.close();
  }));
  EXPECT_EQ(code, 0);
  setNumLockProvider({});
}

// Each ribbon tab and the open font, palette and transition lists, kept as pictures.
void ribbonShots(CMainFrame& frame, const QString& language) {
  RibbonBar* ribbon = frame.ribbon();
  ASSERT_NE(ribbon, nullptr);
  for (int tab = 0; tab < ribbon->tabCount(); ++tab) {
    ribbon->selectTab(tab);
    QApplication::processEvents();
    ribbon->grab().save(test::shotPath(QStringLiteral("ribbon-tab%1-%2").arg(tab).arg(language)));
  }
  ribbon->selectTab(kHomeTab);
  QApplication::processEvents();
  RibbonCombo* faces = ribbon->combo(kCmdFontFace);
  ASSERT_NE(faces, nullptr);
  faces->setEnabled(true);
  faces->showPopup();
  QApplication::processEvents();
  faces->view()->window()->grab().save(test::shotPath(QStringLiteral("ribbon-fonts-%1").arg(language)));
  faces->hidePopup();
  for (const int id : {int{kCmdPalette}, int{kCmdEffectGallery}}) {
    ribbon->selectTab(id == kCmdEffectGallery ? kRunTab : kHomeTab);
    QApplication::processEvents();
    RibbonGallery* gallery = ribbon->gallery(id);
    ASSERT_NE(gallery, nullptr);
    // The galleries work only while their command is enabled; the popup is opened directly.
    gallery->setEnabled(true);
    GalleryPopup* popup = gallery->openPopup();
    ASSERT_NE(popup, nullptr) << id;
    QApplication::processEvents();
    popup->grab().save(test::shotPath(QStringLiteral("ribbon-gallery%1-%2").arg(id).arg(language)));
    popup->close();
  }
  ribbon->selectTab(kHomeTab);
}

// The main window in each language, kept as pictures for a person to look at.
TEST(Operator, MainWindowInEveryLanguage) {
  test::TempHome home;
  test::RecordingPrompter answers;
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    // The first start writes the settings; the language applies from the next start on.
    if (l.language != 0x09) test::storeLanguage(l.language);
    const int code = runProgram(*qApp, optionsWith(&answers, nullptr, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      CLumatixView* view = frame.documents().GetActiveView();
      ASSERT_NE(view, nullptr);
      QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, test::pageCentre(*view));
      typeTitle(view);
      QTest::keyClick(view, Qt::Key_Escape);
      screenshot(frame, QStringLiteral("main-window-%1").arg(l.name));
      ribbonShots(frame, QString::fromLatin1(l.name));
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
}
