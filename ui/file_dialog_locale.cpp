/*
 * Makes Qt's own file dialog show sizes and dates in the interface's locale. An identity proxy
 * sits between the dialog's file system model and its views and rewrites the display text of those
 * two columns. Both choosers install it through useInterfaceLocale before running the dialog, and
 * give an empty string when it is cancelled.
 */
#include "ui/file_dialog_locale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

#include "platform/strings.h"

namespace orvella {
namespace {

// The file list's size and date columns, written again in the interface's locale.
class InterfaceLocaleColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    // Sorting, icons and the other columns stay Qt's, as does everything while the source is not a
    // QFileSystemModel.
    if (!files || role != Qt::DisplayRole || (index.column() != kSize && index.column() != kModified))
      return QIdentityProxyModel::data(index, role);
    // The file model understands only its own indexes, so the proxy's index is mapped before the
    // model is asked about the file.
    const QModelIndex source = mapToSource(index);
    const QLocale locale = uiLocale();
    if (index.column() == kModified) return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    // A folder has no size to show.
    return files->isDir(source) ? QIdentityProxyModel::data(index, role) : QVariant(locale.formattedDataSize(files->size(source)));
  }

 private:
  // Columns as QFileSystemModel numbers them: 0 name, 1 size, 2 type, 3 date modified.
  static constexpr int kSize = 1;
  static constexpr int kModified = 3;
};

}  // namespace

void useInterfaceLocale(QFileDialog& dialog) {
  // A native dialog ignores proxy models, so the columns would keep the system's locale.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The dialog is the proxy's parent and deletes it.
  dialog.setProxyModel(new InterfaceLocaleColumns(&dialog));
}

QString chooseFileToRead(QWidget* parent, const QString& filter) {
  QFileDialog dialog(parent, QString(), QString(), filter);
  dialog.setOption(QFileDialog::ReadOnly, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  useInterfaceLocale(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start) {
  QFileDialog dialog(parent, title, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  useInterfaceLocale(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace orvella
