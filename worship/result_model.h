#pragma once

#include <memory>

#include <QAbstractTableModel>

#include "worship/worship_rows.h"

// The result list of a worship tab as a table model: Bible rows as 권, 장, 절, 성구; the other
// tabs as 장, 제목, 내용. Numbers show in decimal, texts with each CR and LF as a space, and the
// row's ID is the item data (Qt::UserRole). Filling takes the recordset's rows as they are; texts
// are converted only for the rows a view asks for.
namespace orvella {

class WorshipResultModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit WorshipResultModel(RowLayout layout, QObject* parent = nullptr);

  // Shows these rows (a recordset's); null empties the list.
  void setRows(std::shared_ptr<const WorshipRows> rows);
  const WorshipRows& rows() const { return *rows_; }
  // A row after a Save shows the new values; false when the row is not there.
  bool replaceRow(int row, const WorshipRecord& record);

  // The list's column widths in pixels.
  static int columnWidth(RowLayout layout, int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  RowLayout layout_;
  std::shared_ptr<const WorshipRows> rows_;
};

}  // namespace orvella
