// Hostile files as the operator meets them in the running program: the message boxes of an empty
// presentation, a text over the import's limits and a project folder holding a symbolic link, in
// each language, with the real message boxes kept as pictures.

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/main_frame_options.h"
#include "app/program.h"
#include "objects/command_ids.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "project/project_files.h"
#include "project/text_import.h"
#include "tests/operator/operator_support.h"
#include "tests/project/compound_file_builder.h"
#include "tests/support/temp_home.h"
#include "ui/dialog_controls.h"
#include "ui/text_import_dialog.h"

using namespace orvella;

namespace {

// Keeps each message box that comes up as a picture under the next name, and answers it.
class MessageShots {
 public:
  explicit MessageShots(QStringList names) : names_(std::move(names)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || names_.isEmpty()) return;
      texts.push_back(box->text());
      box->grab().save(test::shotPath(names_.takeFirst()));
      box->accept();
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QStringList names_;
  QTimer timer_;
};

// The real program in each language, its message boxes real too, with `steps` run once the
// window shows a project; `suffix` names that language's pictures.
void inEveryLanguage(const std::function<void(GuiStartup&, CMainFrame&, CProjectManager&, const QString& suffix)>& steps) {
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    test::storeLanguage(l.language);
    const QString suffix = QStringLiteral("-%1").arg(l.name);
    const int code = runProgram(*qApp, test::softwareOutputRun(nullptr, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      CProjectManager* project = frame.GetActiveProject();
      ASSERT_NE(project, nullptr);
      steps(hooks, frame, *project, suffix);
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
}

}  // namespace

TEST(OperatorHostileFiles, RefusalsAreShownInEveryLanguage) {
  test::TempHome home;
  const QString empty = home.path("empty.pptx");
  ASSERT_TRUE(writeFileAtomically(empty, QByteArray()));
  const QString noSlides = home.path("no slides.ppt");
  ASSERT_TRUE(writeFileAtomically(noSlides, test::powerPointFile({0})));
  const QString linked = home.path("Linked");
  QDir().mkpath(linked);
  QString linkedProject = linked;
  ASSERT_TRUE(CreateProjectFiles(&linkedProject, 1920, 1080));
  ASSERT_TRUE(QFile::link(home.path("elsewhere"), linked + "/Data/thumb.bmp"));
  inEveryLanguage([&](GuiStartup& hooks, CMainFrame& frame, CProjectManager& project, const QString& suffix) {
    const int before = project.pageCount();
    MessageShots shots({"message-empty-presentation" + suffix, "message-no-slides-ppt" + suffix,
                        "message-text-line-limit" + suffix, "message-project-link" + suffix,
                        "message-project-open-failed" + suffix});
    for (const QString& deck : {empty, noSlides}) {
      frame.dialogCommands().choosePresentation = [&](QWidget*) { return deck; };
      ASSERT_TRUE(frame.router().execute(kCmdImportPresentation));
    }
    TextImportSettings text;
    text.text = QString(kMaxImportLineCharacters + 1, u'x');
    text.right = 1800;
    EXPECT_EQ(ImportText(project, frame.defaultAttributes(), text), 0);
    EXPECT_EQ(project.pageCount(), before);
    bool declined = true;
    EXPECT_FALSE(hooks.openDocument(linkedProject, &declined));
    EXPECT_FALSE(declined) << "a refused project is a failure, not the operator's choice";
    ASSERT_GE(shots.texts.size(), 4u);
    EXPECT_EQ(shots.texts[1].toStdString(), loadString(kMsgPresentationNoSlides).toStdString())
        << "the deck without slides is told so";
    EXPECT_TRUE(shots.texts[3].contains(linked + "/Data/thumb.bmp")) << shots.texts[3].toStdString();
  });
}

// Import Text as the operator meets it: a 24 MiB file of one line is refused when it is opened,
// before the dialog shows it, and a prose file whose paragraphs are single long lines opens and
// imports, wrapped into pages; in each language, with the dialog and the message kept as pictures.
TEST(OperatorHostileFiles, AHugeLineIsRefusedAtOpeningAndLongParagraphsImport) {
  test::TempHome home;
  const QString huge = home.path("one line.txt"), prose = home.path("prose.txt");
  ASSERT_TRUE(writeFileAtomically(huge, QByteArray(24 << 20, 'x')));
  const QByteArray paragraph = QByteArray("The long paragraph goes on and on. ").repeated(100).trimmed();
  ASSERT_TRUE(writeFileAtomically(prose, paragraph + "\n" + paragraph + "\n"));
  inEveryLanguage([&](GuiStartup&, CMainFrame& frame, CProjectManager& project, const QString& suffix) {
    const int before = project.pageCount();
    MessageShots shots({"message-text-too-many-characters" + suffix});
    frame.dialogCommands().runModal = [&](QDialog& dialog) {
      auto& import = static_cast<CDlgRetrText&>(dialog);
      import.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&import));
      auto* open = controlById<QPushButton>(&import, 1060);
      import.setFileChooser([&](QWidget*) { return huge; });
      open->click();  // the message box comes up and is answered meanwhile
      EXPECT_TRUE(import.settings().text.isEmpty()) << "refused before the view";
      import.setFileChooser([&](QWidget*) { return prose; });
      open->click();
      QApplication::processEvents();
      import.grab().save(test::shotPath("dialog-text-import-prose" + suffix));
      import.accept();
      return int(QDialog::Accepted);
    };
    ASSERT_TRUE(frame.router().execute(kCmdImportText));
    EXPECT_EQ(shots.texts.size(), 1u);
    EXPECT_GT(project.pageCount(), before + 2) << "two paragraphs wrapped into several pages";
    QApplication::processEvents();
    frame.grab().save(test::shotPath("text-imported-prose" + suffix));
  });
}
