/*
 * Edits a copy of a blink record that the caller reads after OK. setRecord fills the copy first
 * and then the controls; from there each operator action changes just its own field of the copy.
 * Colours reach takeColor by two ways, the picker and the "..." dialog, and it merges them into
 * the record and shows the result. Cancel does not undo the copy, so its contents count only when
 * DoModal returns 1.
 */
#include "ui/blink_dialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "render/pixel_buffer.h"
#include "resources/string_ids.h"
#include "ui/color_dialog.h"
#include "ui/color_picker_button.h"
#include "ui/dialog_controls.h"

using orvella::loadString;
using orvella::withId;

namespace {

constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 10;

// The picker and the colour dialog speak COLORREF (red in the low byte); the record is ARGB.
uint32_t colorRefOf(QColor colour) { return colorrefOfArgb(colour.rgb()); }
// Red sits in the low byte of a COLORREF, so 0x332211 gives red 0x11, green 0x22 and blue 0x33,
// made opaque.
QColor colorOfRef(uint32_t colorref) { return QColor::fromRgb(argbOfColorref(colorref, 0xFF)); }

bool chooseWithColorDialog(QColor old, QColor* chosen, QWidget* parent) {
  // Opened with white as the new colour, the record's as the current one.
  const std::optional<uint32_t> picked = orvella::chooseSolidColor(parent, 0xFFFFFFu, colorRefOf(old));
  // On Cancel *chosen is left as it was.
  if (!picked) return false;
  *chosen = colorOfRef(*picked);
  return true;
}

}  // namespace

CDlgBlink::CDlgBlink(QWidget* parent) : QDialog(parent) {
  setWindowTitle(loadString(orvella::kStrBlink));
  mode_ = new QButtonGroup(this);
  auto* hide = withId(new QRadioButton(loadString(orvella::kStrShowAndHide), this), 1039);
  auto* colour = withId(new QRadioButton(loadString(orvella::kStrChangeColour), this), 1040);
  mode_->addButton(hide, 0);
  mode_->addButton(colour, 1);
  speed_ = withId(new QComboBox(this), 1043);
  // Entry i stands for speed i + 1, which the activated handler and setRecord both rely on.
  for (int i = kMinSpeed; i <= kMaxSpeed; ++i) speed_->addItem(QString::number(i));
  picker_ = withId(new ColorPickerButton(0, this), 1046);
  auto* more = withId(new QPushButton(QStringLiteral("..."), this), 1048);
  more->setFixedWidth(32);

  auto* modes = new QHBoxLayout;
  modes->addWidget(hide);
  modes->addWidget(colour);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(picker_);
  colourRow->addWidget(more);
  colourRow->addStretch();
  auto* form = new QFormLayout;
  form->addRow(modes);
  form->addRow(loadString(orvella::kStrSpeed), speed_);
  form->addRow(loadString(orvella::kStrColour), colourRow);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The operator's actions only: setting the controls from the record stores nothing.
  connect(mode_, &QButtonGroup::idClicked, this, [this](int id) { m_blink.mode = id; });
  connect(speed_, &QComboBox::activated, this, [this](int index) { m_blink.speed = index + 1; });
  connect(picker_, &ColorPickerButton::colorPicked, this, [this](uint32_t c) { takeColor(colorOfRef(c)); });
  connect(more, &QPushButton::clicked, this, [this] { openColorDialog(); });
  // Comes last because it sets the button group, the list and the picker, which must exist by
  // then.
  setRecord(stBlink{});
}

// A null record runs the dialog on the copy it already holds.
int CDlgBlink::DoModal(const stBlink* record) {
  if (record) setRecord(*record);
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgBlink::setRecord(const stBlink& record) {
  m_blink = record;
  // A mode other than 1 shows as button 0, while the copy keeps the stored number until a button
  // is clicked.
  if (QAbstractButton* button = mode_->button(record.mode == 1 ? 1 : 0)) button->setChecked(true);
  // A speed from a file outside 1..10 shows the nearest entry; the record keeps it until changed.
  speed_->setCurrentIndex(std::clamp(record.speed, kMinSpeed, kMaxSpeed) - 1);
  picker_->setColor(colorrefOfArgb(record.color));
}

// A record colour of 0x80112233 with 0xAABBCC picked becomes 0x80AABBCC.
void CDlgBlink::takeColor(QColor color) {
  // The picked red, green and blue; the record's alpha stays.
  m_blink.color = (m_blink.color & 0xFF000000u) | (color.rgb() & 0xFFFFFFu);
  picker_->setColor(colorrefOfArgb(m_blink.color));
}

void CDlgBlink::openColorDialog() {
  const QColor old = QColor::fromRgb(m_blink.color & 0xFFFFFFu);
  QColor chosen;
  // A chooser set by the caller takes the place of the standard colour dialog.
  const bool ok = chooser_ ? chooser_(old, &chosen) : chooseWithColorDialog(old, &chosen, this);
  // A default QColor is invalid, so a chooser that returns true without setting a colour changes
  // nothing.
  if (ok && chosen.isValid()) takeColor(chosen);
}
