#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QMenu;

namespace orvella {

class ScheduleModel;
class WorshipPanelView;
class WorshipTextFields;

// The gospel tab's user pages: a new category's name with Add Cat., Delete Cat., and Insert and
// Delete of the pages of the chosen category. Insert, Delete and Delete Cat. work only while a user
// category is chosen. Deleting a page or a category takes the schedule items made from it along.
class WorshipUserPages : public QWidget {
  Q_OBJECT
 public:
  WorshipUserPages(WorshipPanelView& panel, ScheduleModel& schedule, QWidget* parent = nullptr);

  void setTextFields(WorshipTextFields* fields) { fields_ = fields; }
  // Enables Insert, Delete and Delete Cat.
  void setUserCategory(bool chosen);
  // Insert and Delete for the result list's menu, enabled as the buttons.
  void addMenuEntries(QMenu& menu);

  // Each returns whether anything changed.
  bool AddCategory();
  bool DeleteCategory();
  bool Insert();
  bool DeleteSelected();

  QLineEdit* nameField() const { return name_; }
  QPushButton* addCategoryButton() const { return addCat_; }
  QPushButton* deleteCategoryButton() const { return deleteCat_; }
  QPushButton* insertButton() const { return insert_; }
  QPushButton* deleteButton() const { return delete_; }

 signals:
  void scheduleChanged();

 private:
  void removeScheduleItems(const std::vector<qint64>& ids);

  WorshipPanelView& panel_;
  ScheduleModel& schedule_;
  WorshipTextFields* fields_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* addCat_ = nullptr;
  QPushButton* deleteCat_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace orvella
