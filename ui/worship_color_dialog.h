#pragma once

// The attributes dialog of one worship style block: the colour, alpha, size, softness and
// shadow offset of its fill, edge, outline and shadow layers. It edits copies; OK writes them
// back into the caller's records, Cancel leaves them as they were.

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include <QDialog>

#include "records/attribute_records.h"

class ColorPickerButton;
class QPushButton;

namespace orvella {

class ClampField;

// Field ids: the alpha of each row, then the sizes, softness and shadow offsets.
inline constexpr int kIdFillAlpha = 1200;
inline constexpr int kIdEdgeAlpha = 1202;
inline constexpr int kIdShadowAlpha = 1204;
inline constexpr int kIdEdgeSize = 1206;
inline constexpr int kIdShadowX = 1208;
inline constexpr int kIdShadowY = 1210;
inline constexpr int kIdEdgeSoft = 1213;
inline constexpr int kIdShadowSoft = 1215;
inline constexpr int kIdOutlineAlpha = 1218;
inline constexpr int kIdOutlineSize = 1220;

class CDlgWSColor : public QDialog {
  Q_OBJECT
 public:
  // Rows: 0 fill, 1 edge, 2 outline, 3 shadow, in the layer set's order.
  static constexpr int kRowCount = 4;

  CDlgWSColor(stLayerSet* layers, stTextParams* params, QWidget* parent = nullptr);

  const stLayerSet& workingLayers() const { return layers_; }
  const stTextParams& workingParams() const { return params_; }
  ColorPickerButton* picker(int row) const { return pickers_[static_cast<size_t>(row)]; }
  QPushButton* moreButton(int row) const { return more_[static_cast<size_t>(row)]; }
  // The field of an id above; null for any other.
  ClampField* field(int id) const;

  // OK: the working copies go back into the caller's records.
  void accept() override;

 private:
  void addField(int id, int minimum, int maximum, int value, const std::function<void(int)>& store);
  void setRgb(int row, uint32_t colorref);
  void chooseColor(int row);

  stLayerSet* target_;
  stTextParams* targetParams_;
  stLayerSet layers_;
  stTextParams params_;
  std::array<ColorPickerButton*, kRowCount> pickers_{};
  std::array<QPushButton*, kRowCount> more_{};
  std::map<int, ClampField*> fields_;
};

}  // namespace orvella
