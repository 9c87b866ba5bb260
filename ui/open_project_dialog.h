#pragma once

// The Open Project dialog: the HD projects of a folder with their dates, as a report or, with
// Preview, as thumbnails; one model behind both views, sorted by the real time stamps. The sort
// column, its direction and the preview choice persist in the profile's "OPEN" section.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QString>
#include <QThreadPool>

#include "project/project_scan.h"

class QCheckBox;
class QItemSelectionModel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItem;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;

namespace orvella {
// The roles of the list's items: the array index, and what the column sorts by.
inline constexpr int kProjectIndexRole = Qt::UserRole;
inline constexpr int kProjectSortRole = Qt::UserRole + 1;
// The picture of a project without a thumbnail: the hatch in a black frame.
QImage projectPlaceholderThumbnail();
}  // namespace orvella

class CDlgOpenPrj : public QDialog {
  Q_OBJECT

 public:
  // Reads the profile, takes `location` and scans it; `isOpen` tells the projects open in this run.
  CDlgOpenPrj(const QString& location, orvella::ProjectOpenTest isOpen, QWidget* parent = nullptr);
  // Writes the three profile values; stops the thumbnail worker first.
  ~CDlgOpenPrj() override;

  // The chosen project file after OK.
  QString selectedProject() const { return selectedPath_; }
  int selectedIndex() const { return selected_; }
  QString location() const { return location_; }
  int sortColumn() const { return sortColumn_; }
  bool ascending() const { return ascending_; }
  bool preview() const { return preview_; }

  // Another folder, as "..." chooses; the list is rebuilt when it differs.
  void setLocation(const QString& folder);
  void setPreview(bool on);
  // A header click: the same column again reverses the order, another starts ascending.
  void sortBy(int column);

  void accept() override;

  // With Preview the list shows at once with placeholders; one worker reads the thumbnails,
  // newest project first, and each replaces its placeholder as it arrives.
  int thumbnailsPending() const { return thumbnailsPending_; }

 signals:
  // The last pending thumbnail of this list is shown.
  void thumbnailsLoaded();

 public:
  QStandardItemModel* model() const { return model_; }
  QSortFilterProxyModel* proxy() const { return proxy_; }
  QItemSelectionModel* selection() const { return selection_; }
  QTreeView* reportView() const { return report_; }
  QListView* iconView() const { return icons_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* pagesEdit() const { return pages_; }
  QCheckBox* previewCheck() const { return previewCheck_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void sizeColumns();
  void fill();
  void applySort();
  void selectionChanged();
  void browse();
  void startThumbnails();
  void stopThumbnails();
  void showThumbnail(int generation, int index, const std::shared_ptr<uint32_t[]>& picture);

  QString location_;
  orvella::ProjectOpenTest isOpen_;
  std::vector<stPrjThumb> projects_;
  QString selectedPath_;
  int selected_ = -1;
  bool preview_ = false;
  int sortColumn_ = 0;
  bool ascending_ = true;

  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QItemSelectionModel* selection_ = nullptr;
  QStackedWidget* views_ = nullptr;
  QTreeView* report_ = nullptr;
  QListView* icons_ = nullptr;
  QLineEdit* locationEdit_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* pages_ = nullptr;
  QCheckBox* previewCheck_ = nullptr;
  QPushButton* ok_ = nullptr;

  std::vector<QStandardItem*> nameItems_;  // by project index
  QThreadPool thumbnailWorker_;
  std::shared_ptr<std::atomic<bool>> stopWorker_;
  int generation_ = 0;  // of the list, so a late thumbnail of an earlier one is dropped
  int thumbnailsPending_ = 0;
};
