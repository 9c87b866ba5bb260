#pragma once

#include <QListWidget>

namespace orvella {

// The schedule list of the play page: items of several lines each, striped, the selected one
// red. Item data packs an item index in bits 24-31 and a part in bits 16-23. Only a selection
// the operator makes asks to restart play; selections made from code stay silent.
class CMultiLineListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CMultiLineListBox(QWidget* parent = nullptr, int controlId = 1072);

  // Inserts at index (at the end when out of range) and returns the row it took.
  int InsertItem(const QString& text, int itemData, int index = -1);
  // Selects the first row whose data has a in bits 24-31 and b in bits 16-23; returns the row,
  // or -1 (the selection is then left as it was).
  int SelectByItemData(int a, int b);
  int itemData(int row) const;
  void clearItems();
  int controlId() const { return id_; }

 signals:
  void restartPlay(int controlId, int itemData);

 private:
  void onRowChanged(int row);

  int id_;
  bool quiet_ = false;
};

}  // namespace orvella
