/*
 * Builds a grid with one row per layer and edits private copies of the layer set and text
 * parameters. Colours reach the copies through setRgb, whether from the picker or the further
 * colour dialog, and numbers through the store function given to addField. Only accept() copies
 * the result into the caller's records, so rejecting needs no undo.
 */
#include "ui/worship_color_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "render/pixel_buffer.h"
#include "resources/string_ids.h"
#include "ui/color_dialog.h"
#include "ui/color_picker_button.h"
#include "ui/worship_clamp_field.h"

namespace orvella {

namespace {

// Indexed by row, so the order must match the layers in the layer set.
constexpr int kStrRows[] = {kStrWorshipColorFill, kStrWorshipColorEdge1, kStrWorshipColorEdge2, kStrWorshipColorShadow};
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Both pointers are read here and written again in accept(), so they must not be null and must
// outlive the dialog's use.
CDlgWSColor::CDlgWSColor(stLayerSet* layers, stTextParams* params, QWidget* parent)
    : QDialog(parent), target_(layers), targetParams_(params), layers_(*layers), params_(*params) {
  setWindowTitle(loadString(kStrWorshipColorTitle));
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  // The ids do not rise with the rows, so each row's alpha field is looked up through this array.
  const int alphaIds[kRowCount] = {kIdFillAlpha, kIdEdgeAlpha, kIdOutlineAlpha, kIdShadowAlpha};
  for (int row = 0; row < kRowCount; ++row) {
    grid->addWidget(new QLabel(loadString(kStrRows[row]), this), row, 0);
    auto* picker = new ColorPickerButton(0, this);
    picker->setColor(colorrefOfArgb(layers_.layers[row].color));
    connect(picker, &ColorPickerButton::colorPicked, this, [this, row](uint32_t c) { setRgb(row, c); });
    pickers_[static_cast<size_t>(row)] = picker;
    grid->addWidget(picker, row, 1);
    auto* more = new QPushButton(loadString(kStrWorshipColorMore), this);
    more->setMaximumWidth(32);
    connect(more, &QPushButton::clicked, this, [this, row] { chooseColor(row); });
    more_[static_cast<size_t>(row)] = more;
    grid->addWidget(more, row, 2);
    grid->addWidget(new QLabel(loadString(kStrWorshipColorAlpha), this), row, 3);
    // Alpha is the top byte of the colour, and storing it leaves the lower 24 bits alone:
    // 0x80FF0000 with v = 255 becomes 0xFFFF0000.
    addField(alphaIds[row], 0, 255, static_cast<int>(layers_.layers[row].color >> 24), [this, row](int v) {
      stLayer& layer = layers_.layers[row];
      layer.color = (layer.color & 0xFFFFFFu) | (static_cast<uint32_t>(v) << 24);
    });
    grid->addWidget(fields_[alphaIds[row]], row, 4);
  }
  // The further fields of each row, as (row, caption, id, range, setting).
  struct Extra {
    int row, caption, id, minimum, maximum, setting;
  };
  const Extra extras[] = {
      {1, kStrWorshipColorSize, kIdEdgeSize, 0, 10, stTextParams::kEdgeSize},
      {1, kStrWorshipColorSoft, kIdEdgeSoft, 0, 10, stTextParams::kEdgeSoftness},
      {2, kStrWorshipColorSize, kIdOutlineSize, 0, 10, stTextParams::kOutlineSize},
      {3, kStrWorshipColorSoft, kIdShadowSoft, 0, 10, stTextParams::kShadowSoftness},
      {3, kStrWorshipColorX, kIdShadowX, -10, 10, stTextParams::kShadowOffsetX},
      {3, kStrWorshipColorY, kIdShadowY, -10, 10, stTextParams::kShadowOffsetY},
  };
  // Columns 0 to 4 hold the caption, picker, button, alpha caption and alpha field. Each extra
  // takes two more, so the shadow row's three captions land in columns 5, 7 and 9.
  int column_[kRowCount] = {5, 5, 5, 5};
  for (const Extra& e : extras) {
    const int c = column_[e.row];
    column_[e.row] += 2;
    grid->addWidget(new QLabel(loadString(e.caption), this), e.row, c);
    // A stored value outside the range shows bounded, and is bounded in the copy at once.
    const int shown = std::clamp<int32_t>(int32_t{params_.settings[e.setting]}, e.minimum, e.maximum);
    // Copied out because the lambda outlives extras, which ends with the constructor.
    const int setting = e.setting;
    // Stored by hand, since addField sets the first value before it connects the store function.
    // OK therefore writes the bounded value back even if the field was never touched.
    params_.settings[setting] = shown;
    addField(e.id, e.minimum, e.maximum, shown, [this, setting](int v) { params_.settings[setting] = v; });
    grid->addWidget(fields_[e.id], e.row, c + 1);
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(loadString(kStrColorOk), QDialogButtonBox::AcceptRole);
  buttons->addButton(loadString(kStrColorCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
}

void CDlgWSColor::addField(int id, int minimum, int maximum, int value, const std::function<void(int)>& store) {
  auto* field = new ClampField(minimum, maximum, this);
  // Set before connecting, so filling in the first value does not count as an edit.
  field->setValue(value);
  connect(field, &QSpinBox::valueChanged, this, store);
  fields_[id] = field;
}

ClampField* CDlgWSColor::field(int id) const {
  const auto it = fields_.find(id);
  return it == fields_.end() ? nullptr : it->second;
}

void CDlgWSColor::setRgb(int row, uint32_t colorref) {
  stLayer& layer = layers_.layers[row];
  // The incoming colour carries no alpha to use, so the layer's present alpha is passed along and
  // its field stays correct.
  layer.color = argbOfColorref(colorref, layer.color >> 24);
  pickers_[static_cast<size_t>(row)]->setColor(colorref);
}

void CDlgWSColor::chooseColor(int row) {
  const uint32_t current = colorrefOfArgb(layers_.layers[row].color);
  // No result means no choice was made, and the layer and its picker stay as they are.
  if (const auto chosen = chooseSolidColor(this, kWhite, current)) setRgb(row, *chosen);
}

void CDlgWSColor::accept() {
  *target_ = layers_;
  *targetParams_ = params_;
  // Called after the copies, because it ends a modal run and emits accepted: whoever reacts to
  // that already finds the new values in the records.
  QDialog::accept();
}

}  // namespace orvella
