#pragma once

// A worship tab as its text fields and user pages see it: the rows it shows and the choices made
// on it. The tab implements this, so those parts never include the tab's own header.

#include <optional>
#include <vector>

#include <QString>

#include "worship/db_schema.h"

class QComboBox;

namespace orvella {

class WorshipDb;
class WorshipTabModel;

class WorshipPanelView {
 public:
  virtual int kind() const = 0;
  virtual WorshipTabModel* resultModel() const = 0;
  virtual WorshipDb* database() const = 0;
  // The table the result list shows; none while the recordset is closed.
  virtual std::optional<WorshipTable> shownTable() const = 0;
  // The gospel tab's user category when one is chosen.
  virtual std::optional<QString> category() const = 0;
  virtual std::vector<qint64> selectedIds() const = 0;
  virtual QComboBox* collectionBox() const = 0;
  // Selects the first row and shows it in the text fields, as a click on it would.
  virtual void showFirstRow() = 0;
  // Requeries with the filter and sort as they stand, the row with this ID selected.
  virtual void refresh(qint64 keepId) = 0;
  // The gospel tab's choice (0, 1: a collection; 2 on: a user category) took effect.
  virtual void collectionChosen(int index) = 0;

 protected:
  ~WorshipPanelView() = default;
};

}  // namespace orvella
