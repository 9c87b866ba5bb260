#pragma once

#include "worship/result_model.h"

namespace orvella {

// The result list of a worship tab as the tab shows it: column titles in the interface language,
// and, for the English versions, English book names in place of the Korean abbreviations the
// tables hold as their key (shown only: the stored value and the queries keep the Korean one).
class WorshipTabModel : public WorshipResultModel {
  Q_OBJECT
 public:
  explicit WorshipTabModel(RowLayout layout, QObject* parent = nullptr);

  void setEnglishBooks(bool english);
  bool englishBooks() const { return englishBooks_; }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  RowLayout layout_;
  bool englishBooks_ = false;
};

}  // namespace orvella
