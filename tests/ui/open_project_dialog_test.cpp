/*
 * Checks the dialog that lists the projects in a folder: which ones appear, their order, the
 * selection and the thumbnails that a worker loads. Each test writes project files into a
 * temporary home, opens the dialog on a folder there and reads the outcome through its model, its
 * sorting proxy or its edits. Preview and sort choices are kept in a per-user ini file that the
 * dialog reads when it is built, so a test that stores them must do so first.
 */
#include "ui/open_project_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include "platform/bmp_file.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "project/page_manager.h"
#include "project/page_thumbnail.h"
#include "project/project_file.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// The home and the prompter exist before SetUp runs, so the settings path can point into the home.
// What a test stores in the profile therefore goes into its own folder.
class OpenProjectDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    installUiLanguage(kLanguageEnglish);
    // Qt fixes the profile's folder once per process: point it into this test's home.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.configHome());
  }

  // A project in `folder`/`name`; with pages, the first page has a thumbnail of `thumbHeight`
  // rows as its header claims (170 is a real one).
  QString makeProject(const QString& folder, const QString& name, QSize frame, int pages,
                      int thumbHeight = 170) {
    const QString dir = home_.path(folder + "/" + name);
    QDir().mkpath(dir + "/Data");
    // The project writer gets plain pointers to these pages, so they must stay alive until
    // writeProjectBytes has returned.
    std::vector<std::unique_ptr<CPageManager>> owned;
    for (int i = 0; i < pages; ++i) owned.push_back(std::make_unique<CPageManager>());
    if (pages > 0) {
      QString thumb;
      // Failures here use EXPECT because ASSERT returns without a value, which a function
      // returning a QString does not allow.
      EXPECT_TRUE(NewPageThumbnail(dir + "/Data", &thumb, 300, 170));
      if (thumbHeight != 170) {
        // A crafted header over the real file: the rows it claims are not there.
        QByteArray bytes = test::readFile(dir + "/Data/" + thumb);
        // In a BMP file the height is a 32-bit integer at offset 22: 14 bytes of file header, then
        // 4 of header size and 4 of width. The bytes are copied with memcpy because a buffer
        // position like this need not be aligned for an int32_t.
        const int32_t h = thumbHeight;
        std::memcpy(bytes.data() + 22, &h, 4);
        EXPECT_TRUE(test::writeFile(dir + "/Data/" + thumb, bytes));
      }
      owned[0]->setThumbnailName(thumb);
    }
    QByteArray file;
    EXPECT_TRUE(writeProjectBytes(frame, pagePointers(owned), &file));
    const QString path = dir + "/project.lmxprj";
    EXPECT_TRUE(writeFileAtomically(path, file));
    return path;
  }

  // Gives the file a time on one fixed day, so the tests differ only in hour and minute. QFile
  // sets times on an open file only, hence the open before it. A failed ASSERT leaves just this
  // helper, and the calling test goes on.
  static void setModified(const QString& path, int hour, int minute) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(hour, minute)),
                                 QFileDevice::FileModificationTime));
  }

  // Reads the names through the proxy, because its rows follow the sorted order while those of the
  // source model need not.
  static QStringList namesInViewOrder(const CDlgOpenPrj& dialog) {
    QStringList names;
    for (int r = 0; r < dialog.proxy()->rowCount(); ++r)
      names << dialog.proxy()->index(r, 0).data().toString();
    return names;
  }

  // Selects with the proxy's indexes, since a selection model accepts only indexes of the model it
  // works on. ClearAndSelect replaces an earlier choice, and Rows extends it over all columns. A
  // name that is not in the list leaves the selection as it was.
  static void selectRow(CDlgOpenPrj& dialog, const QString& name) {
    for (int r = 0; r < dialog.proxy()->rowCount(); ++r)
      if (dialog.proxy()->index(r, 0).data().toString() == name)
        dialog.selection()->select(dialog.proxy()->index(r, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  test::TempHome home_;
  test::RecordingPrompter prompter_;
};

TEST_F(OpenProjectDialog, ListsClosedHdProjectsEachWithAPicture) {
  makeProject("ws", "a-hd", {1920, 1080}, 2);
  makeProject("ws", "b-sd", {640, 480}, 1);
  const QString open = makeProject("ws", "c-open", {1920, 1080}, 1);
  makeProject("ws", "d-pageless", {1920, 1080}, 0);
  makeProject("ws", "e-crafted", {1920, 1080}, 1, 10000);

  // Two of the five projects drop out: b-sd for its 640 x 480 frame and c-open because the
  // predicate reports it as open. A project without pages stays in the list.
  CDlgOpenPrj dialog(home_.path("ws"), [&](const QString& f) { return f == open; });
  EXPECT_FALSE(dialog.preview());
  EXPECT_EQ(namesInViewOrder(dialog), QStringList({"a-hd", "d-pageless", "e-crafted"}));
  // The dialog is never shown here, so isVisible() would be false in any case; isVisibleTo() tells
  // whether the view would appear with it.
  EXPECT_EQ(dialog.reportView()->isVisibleTo(&dialog), true);

  // The spy has to exist before the box is ticked, or a signal sent during the click could be
  // missed.
  QSignalSpy loaded(&dialog, &CDlgOpenPrj::thumbnailsLoaded);
  dialog.previewCheck()->setChecked(true);
  ASSERT_TRUE(dialog.preview());
  // The list is there at once; the pictures follow from the worker.
  ASSERT_EQ(dialog.model()->rowCount(), 3);
  // The count is looked at first because wait() reports only a signal that arrives after it
  // starts; one already received would otherwise run into the timeout.
  ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
  EXPECT_EQ(dialog.thumbnailsPending(), 0);
  // Every row has a picture of its own, the placeholder where the project has none to give.
  const QImage placeholder = projectPlaceholderThumbnail();
  for (int r = 0; r < 3; ++r) {
    const QModelIndex item = dialog.model()->index(r, 0);
    EXPECT_EQ(item.data(kProjectIndexRole).toInt(), r);
    const QIcon icon = item.data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(icon.isNull()) << r;
    // Both pictures are brought to one format, since QImage compares images of different formats
    // as unequal.
    const QImage picture = icon.pixmap(QSize(160, 120)).toImage().convertToFormat(QImage::Format_ARGB32);
    const bool isPlaceholder = picture == placeholder.convertToFormat(QImage::Format_ARGB32);
    // Only a-hd has a readable thumbnail: d-pageless has no page to carry one, and e-crafted
    // claims 10000 rows that its file does not hold.
    EXPECT_EQ(isPlaceholder, item.data().toString() != "a-hd") << item.data().toString().toStdString();
  }
}

TEST_F(OpenProjectDialog, PreviewListShowsAtOnceAndThumbnailsFollowNewestFirst) {
  const QString a = makeProject("ws", "a", {1920, 1080}, 1);
  const QString b = makeProject("ws", "b", {1920, 1080}, 1);
  const QString c = makeProject("ws", "c", {1920, 1080}, 1);
  // By time the order is b, c, a, which differs from the order of the names, so a list loaded by
  // name would fail below.
  setModified(a, 9, 0);
  setModified(b, 11, 0);
  setModified(c, 10, 0);
  // The temporary object is destroyed at the end of this statement, which writes the value out
  // before the dialog is built.
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Halvik", "Orvella-HD").setValue("OPEN/DlgOpenPrev", 1);

  // An empty predicate is allowed and counts no project as open, so all three are listed.
  CDlgOpenPrj dialog(home_.path("ws"), {});
  ASSERT_TRUE(dialog.preview());
  EXPECT_EQ(dialog.model()->rowCount(), 3);
  // Nothing reaches the list before its thread's event loop runs: the list came first.
  EXPECT_EQ(dialog.thumbnailsPending(), 3);
  // Each picture that arrives changes its own item, so the names collected from dataChanged give
  // the order of arrival.
  QStringList arrived;
  QObject::connect(dialog.model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& first) { arrived << first.data().toString(); });
  QSignalSpy loaded(&dialog, &CDlgOpenPrj::thumbnailsLoaded);
  ASSERT_TRUE(loaded.wait(10000));
  EXPECT_EQ(arrived, QStringList({"b", "c", "a"}));

  // Closed while the worker still reads: it stops, and nothing reaches the dialog that is gone.
  for (int i = 0; i < 3; ++i) CDlgOpenPrj closedAtOnce(home_.path("ws"), {});
}

TEST_F(OpenProjectDialog, SortsByTimeStampsAndRemembersTheOrder) {
  setModified(makeProject("ws", "noon", {1920, 1080}, 1), 12, 30);
  setModified(makeProject("ws", "evening", {1920, 1080}, 1), 23, 0);
  setModified(makeProject("ws", "morning", {1920, 1080}, 1), 9, 15);
  {
    // The scope destroys this dialog before the next one is built, so the sort column, the
    // direction and the preview choice have to come back from the settings.
    CDlgOpenPrj dialog(home_.path("ws"), {});
    EXPECT_EQ(namesInViewOrder(dialog), QStringList({"evening", "morning", "noon"}));
    dialog.sortBy(2);
    // By text "PM 12:30" would follow "PM 11:00".
    EXPECT_EQ(namesInViewOrder(dialog), QStringList({"morning", "noon", "evening"}));
    // Sorting by the column already in use turns the direction round.
    dialog.sortBy(2);
    EXPECT_FALSE(dialog.ascending());
    EXPECT_EQ(namesInViewOrder(dialog), QStringList({"evening", "noon", "morning"}));
    // Switching to the preview list must keep the order that was chosen in the report.
    dialog.previewCheck()->setChecked(true);
    EXPECT_EQ(namesInViewOrder(dialog), QStringList({"evening", "noon", "morning"}));
  }
  CDlgOpenPrj again(home_.path("ws"), {});
  EXPECT_EQ(again.sortColumn(), 2);
  EXPECT_FALSE(again.ascending());
  EXPECT_TRUE(again.preview());
  EXPECT_EQ(namesInViewOrder(again), QStringList({"evening", "noon", "morning"}));
  // Another column starts ascending.
  again.sortBy(1);
  EXPECT_TRUE(again.ascending());
}

TEST_F(OpenProjectDialog, StoredSortColumnOutsideTheColumnsFallsBackToTheFirst) {
  QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Halvik", "Orvella-HD");
  profile.setValue("OPEN/iSortedCol", 7);
  profile.sync();
  // The projects are made in the order b, a, so the sorted result shows that column 0 really is in
  // force after the stored 7 was turned down.
  makeProject("ws", "b", {1920, 1080}, 1);
  makeProject("ws", "a", {1920, 1080}, 1);
  CDlgOpenPrj dialog(home_.path("ws"), {});
  EXPECT_EQ(dialog.sortColumn(), 0);
  EXPECT_EQ(namesInViewOrder(dialog), QStringList({"a", "b"}));
}

TEST_F(OpenProjectDialog, SelectionFollowsTheListAndOkNeedsOne) {
  const QString first = makeProject("ws", "first", {1920, 1080}, 3);
  makeProject("ws", "second", {1920, 1080}, 1);
  makeProject("other", "elsewhere", {1920, 1080}, 1);
  CDlgOpenPrj dialog(home_.path("ws"), {});
  dialog.show();

  // With nothing selected, OK gives message 7116 and the dialog stays open.
  dialog.okButton()->click();
  EXPECT_EQ(prompter_.ids(), std::vector<int>{7116});
  EXPECT_TRUE(dialog.isVisible());

  selectRow(dialog, "first");
  EXPECT_EQ(dialog.nameEdit()->text(), "first");
  EXPECT_EQ(dialog.pagesEdit()->text(), "3");
  // Deselecting clears the choice, so OK cannot open the project clicked last.
  dialog.selection()->clearSelection();
  EXPECT_EQ(dialog.selectedIndex(), -1);
  EXPECT_TRUE(dialog.nameEdit()->text().isEmpty());
  EXPECT_TRUE(dialog.pagesEdit()->text().isEmpty());
  dialog.okButton()->click();
  EXPECT_EQ(prompter_.ids(), std::vector<int>({7116, 7116}));

  // Another folder forgets the selection, whose index would name another project there.
  selectRow(dialog, "second");
  // Makes sure there is a selection to lose; otherwise the check after the change of folder would
  // prove nothing.
  ASSERT_GE(dialog.selectedIndex(), 0);
  dialog.setLocation(home_.path("other"));
  EXPECT_EQ(dialog.selectedIndex(), -1);
  EXPECT_TRUE(dialog.nameEdit()->text().isEmpty());
  dialog.okButton()->click();
  // The third refusal comes from the click after the change of folder. The count must still be 3
  // at the end, because a valid choice is accepted without a message.
  EXPECT_EQ(prompter_.ids().size(), 3u);

  dialog.setLocation(home_.path("ws"));
  selectRow(dialog, "first");
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.selectedProject(), first);
  EXPECT_EQ(prompter_.ids().size(), 3u);
}

TEST_F(OpenProjectDialog, MissingFolderGivesAnEmptyList) {
  CDlgOpenPrj dialog(home_.path("nowhere"), {});
  EXPECT_EQ(dialog.model()->rowCount(), 0);
}

}  // namespace
}  // namespace orvella
