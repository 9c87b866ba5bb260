/*
 * Opens a file dialog on a temporary folder in each interface language and compares the size and
 * date cells of one known file with the text that the interface locale gives for the same values.
 */
#include "ui/file_dialog_locale.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>

#include "platform/strings.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// The file list as the operator reads it: its size and date columns in the interface's locale,
// whatever locale the system has.
TEST(FileDialogLocale, TheListsDatesAndSizesReadInTheInterfaceLanguage) {
  test::TempHome home;
  const QString file = home.path("notes.txt");
  ASSERT_TRUE(test::writeFile(file, QByteArray(3000, 'x')));
  for (const uint16_t language : {kLanguageKorean, kLanguageChinese, kLanguageEnglish}) {
    ASSERT_TRUE(installUiLanguage(language));
    QFileDialog dialog(nullptr, QString(), home.root());
    useInterfaceLocale(dialog);
    dialog.show();
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(files && list);
    QAbstractItemModel* shown = list->model();
    auto cell = [&](int column) {
      const QModelIndex source = files->index(file);
      // The view may show the file model directly or through a proxy; an index from the file model
      // has to be mapped before it is used on a proxy.
      const QModelIndex row = shown == files ? source : qobject_cast<QAbstractProxyModel*>(shown)->mapFromSource(source);
      return row.siblingAtColumn(column).data().toString();
    };
    // The file model fills in its rows in the background, so the date cell can be empty at first.
    // The wait gives up after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell(3).isEmpty(); }, 10000)) << language;
    const QLocale locale = uiLocale();
    EXPECT_EQ(cell(3).toStdString(), locale.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat).toStdString()) << language;
    EXPECT_EQ(cell(1).toStdString(), locale.formattedDataSize(3000).toStdString()) << language;
  }
  // The default locale belongs to the whole process, so it is set to C for the tests that follow.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace orvella
