// Hostile files as the operator meets them in the running program: the message boxes of an empty
// presentation, a text over the import's limits and a project folder holding a symbolic link, in
// each language, with the real message boxes kept as pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/main_frame_options.h"
#include "app/program.h"
#include "platform/files.h"
#include "project/project_files.h"
#include "project/text_import.h"
#include "tests/operator/operator_support.h"
#include "tests/support/temp_home.h"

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

}  // namespace

TEST(OperatorHostileFiles, RefusalsAreShownInEveryLanguage) {
  test::TempHome home;
  const QString empty = home.path("empty.pptx");
  ASSERT_TRUE(writeFileAtomically(empty, QByteArray()));
  const QString linked = home.path("Linked");
  QDir().mkpath(linked);
  QString linkedProject = linked;
  ASSERT_TRUE(CreateProjectFiles(&linkedProject, 1920, 1080));
  ASSERT_TRUE(QFile::link(home.path("elsewhere"), linked + "/Data/thumb.bmp"));
  for (const test::ShotLanguage& l : test::kShotLanguages) {
    test::storeLanguage(l.language);
    const QString suffix = QStringLiteral("-%1").arg(l.name);
    const int code = runProgram(*qApp, test::softwareOutputRun(nullptr, [&](GuiStartup& hooks) {
      CMainFrame& frame = *hooks.frame();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      CProjectManager* project = frame.GetActiveProject();
      ASSERT_NE(project, nullptr);
      const int before = project->pageCount();
      MessageShots shots({"message-empty-presentation" + suffix, "message-text-line-limit" + suffix,
                          "message-project-link" + suffix, "message-project-open-failed" + suffix});
      frame.dialogCommands().choosePresentation = [&](QWidget*) { return empty; };
      ASSERT_TRUE(frame.router().execute(807));
      TextImportSettings text;
      text.text = QString(kMaxImportLineCharacters + 1, u'x');
      text.right = 1800;
      EXPECT_EQ(ImportText(*project, frame.defaultAttributes(), text), 0);
      EXPECT_EQ(project->pageCount(), before);
      EXPECT_FALSE(hooks.openDocument(linkedProject));
      ASSERT_GE(shots.texts.size(), 3u);
      EXPECT_TRUE(shots.texts[2].contains(linked + "/Data/thumb.bmp")) << shots.texts[2].toStdString();
      frame.close();
    }));
    EXPECT_EQ(code, 0) << l.name;
  }
}
