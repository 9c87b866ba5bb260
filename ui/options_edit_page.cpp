/*
 * Shows one environment block as controls and writes the user's changes back into the page's own
 * copy. The constructor fills the controls from m_env first and connects them afterwards, so
 * opening the page changes no field, even one whose value a control cannot show. After that each
 * handler stores one field and refreshes the value box beside it. The image path takes a longer
 * way: chooseImage() asks the chooser, and takeImageFile() checks the answer before it commits
 * anything. The owner reads the result through block().
 */
#include "ui/options_edit_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "project/media_import.h"
#include "render/pixel_buffer.h"
#include "resources/string_ids.h"
#include "ui/color_picker_button.h"
#include "ui/dialog_controls.h"
#include "ui/image_file_dialog.h"

using orvella::loadString;
using orvella::withId;

namespace {

// Any result of Run() other than 1 becomes an empty path, which chooseImage() takes as nothing
// chosen.
QString chooseWithImageDialog(QWidget* parent) {
  CImageFileDialog dialog;
  if (dialog.Run(false, loadString(orvella::kStrOptionsAllFormats), QString(), QString(), false, 0, nullptr, parent) != 1)
    return {};
  return dialog.path();
}

// Read-only, since the number is only an echo: the constructor and the slider handlers write it,
// and nothing reads it back.
QLineEdit* valueBox(QWidget* parent, int id) {
  auto* box = withId(new QLineEdit(parent), id);
  box->setReadOnly(true);
  box->setMaximumWidth(48);
  return box;
}

// The settings keep the pickers' colours opaque.
uint32_t opaqueArgb(uint32_t colorref) { return argbOfColorref(colorref, 0xFF); }

}  // namespace

QSlider* CTabEnvEdit::slider(int id, int low, int high, int32_t value) {
  auto* s = withId(new QSlider(Qt::Horizontal, this), id);
  s->setRange(low, high);
  // Set before any connection: a stored value outside the range moves the thumb only, the
  // block keeps it until the slider is moved.
  const QSignalBlocker block(s);
  // QSlider clamps to its range: a stored checker size of 30 in the range 10 to 20 puts the thumb
  // at 20, while m_env and the value box keep 30.
  s->setValue(value);
  return s;
}

CTabEnvEdit::CTabEnvEdit(const stEnvironment& env, QWidget* parent)
    : QWidget(parent), m_env(env), chooser_(chooseWithImageDialog) {
  // Background.
  kind_ = new QButtonGroup(this);
  const int kindText[] = {orvella::kStrBackgroundColor, orvella::kStrBackgroundCheckerboard,
                          orvella::kStrBackgroundImage};
  // The group ids 0, 1 and 2 are the very values of backgroundKind, so the order of kindText must
  // match them; the control ids run from 1001 to 1003.
  for (int k = 0; k < 3; ++k) kind_->addButton(withId(new QRadioButton(loadString(kindText[k]), this), 1001 + k), k);
  backgroundColor_ = withId(new ColorPickerButton(0, this), 1008);
  // The pickers work with COLORREF values and the block with ARGB, so colours are converted on the
  // way in and again, by opaqueArgb(), on the way out.
  backgroundColor_->setColor(colorrefOfArgb(m_env.backgroundColor));
  checker_ = slider(1010, 10, 20, m_env.checkerSize);
  QLineEdit* checkerValue = valueBox(this, 1018);
  path_ = withId(new QLineEdit(this), 1016);
  path_->setReadOnly(true);  // what is typed here would not be stored
  path_->setText(orvella::backgroundImagePath(m_env));
  browse_ = withId(new QPushButton(QStringLiteral("..."), this), 1020);
  browse_->setFixedWidth(32);

  // Grid.
  auto* grid = withId(new QCheckBox(loadString(orvella::kStrUseGrid), this), 1022);
  QSlider* spacing = slider(1027, 5, 50, m_env.gridSpacing);
  QLineEdit* spacingValue = valueBox(this, 1030);
  auto* gridColor = withId(new ColorPickerButton(0, this), 1014);
  gridColor->setColor(colorrefOfArgb(m_env.gridColor));

  // Safety zones and SD area; the zone edits show 100 minus the margin.
  auto* zones = withId(new QCheckBox(loadString(orvella::kStrUseSafetyZone), this), 1024);
  // The two margin ranges do not meet, 1 to 15 here and 16 to 30 below, so margins set by the
  // sliders keep zone 2 inside zone 1: the boxes show 99 to 85 and 84 to 70.
  QSlider* zone1 = slider(1033, 1, 15, m_env.safetyZone1Margin);
  QLineEdit* zone1Value = valueBox(this, 1042);
  QSlider* zone2 = slider(1034, 16, 30, m_env.safetyZone2Margin);
  QLineEdit* zone2Value = valueBox(this, 1043);
  auto* sdArea = withId(new QCheckBox(loadString(orvella::kStrMarkSdArea), this), 1135);

  grid->setChecked(m_env.gridOn != 0);
  zones->setChecked(m_env.safetyZonesOn != 0);
  sdArea->setChecked(m_env.markSdArea != 0);
  // The boxes take their text from the block and not from the sliders, so a value outside a
  // slider's range is shown as stored.
  checkerValue->setText(QString::number(m_env.checkerSize));
  spacingValue->setText(QString::number(m_env.gridSpacing));
  zone1Value->setText(QString::number(100 - m_env.safetyZone1Margin));
  zone2Value->setText(QString::number(100 - m_env.safetyZone2Margin));
  const int32_t kind = m_env.backgroundKind;
  // button() returns null for a kind other than 0, 1 or 2; then no radio button is checked,
  // enableKind() disables all three controls, and the stored kind stays until one is clicked.
  if (QAbstractButton* b = kind_->button(kind)) b->setChecked(true);
  enableKind(kind);

  // Layout.
  auto* background = withId(new QGroupBox(loadString(orvella::kStrOptionsBackground), this), 1080);
  auto* bg = new QGridLayout(background);
  // The controls were created as children of the page; adding them to a group box's layout makes
  // them children of that box.
  bg->addWidget(kind_->button(0), 0, 0);
  bg->addWidget(backgroundColor_, 0, 1);
  bg->addWidget(kind_->button(1), 1, 0);
  bg->addWidget(checker_, 1, 1);
  bg->addWidget(checkerValue, 1, 2);
  bg->addWidget(new QLabel(QStringLiteral("px"), background), 1, 3);
  bg->addWidget(kind_->button(2), 2, 0);
  bg->addWidget(path_, 2, 1);
  bg->addWidget(browse_, 2, 2);
  bg->setColumnStretch(1, 1);
  auto* gridBox = withId(new QGroupBox(loadString(orvella::kStrGrid), this), 1081);
  auto* gl = new QGridLayout(gridBox);
  gl->addWidget(grid, 0, 0);
  gl->addWidget(gridColor, 0, 1);
  gl->addWidget(new QLabel(loadString(orvella::kStrGridSpacing), gridBox), 1, 0);
  gl->addWidget(spacing, 1, 1);
  gl->addWidget(spacingValue, 1, 2);
  gl->addWidget(new QLabel(QStringLiteral("px"), gridBox), 1, 3);
  gl->setColumnStretch(1, 1);
  auto* zoneBox = withId(new QGroupBox(loadString(orvella::kStrSafetyZone), this), 1079);
  auto* zl = new QGridLayout(zoneBox);
  zl->addWidget(zones, 0, 0, 1, 2);
  zl->addWidget(new QLabel(loadString(orvella::kStrZone1), zoneBox), 1, 0);
  zl->addWidget(zone1, 1, 1);
  zl->addWidget(zone1Value, 1, 2);
  zl->addWidget(new QLabel(QStringLiteral("%"), zoneBox), 1, 3);
  zl->addWidget(new QLabel(loadString(orvella::kStrZone2), zoneBox), 2, 0);
  zl->addWidget(zone2, 2, 1);
  zl->addWidget(zone2Value, 2, 2);
  zl->addWidget(new QLabel(QStringLiteral("%"), zoneBox), 2, 3);
  zl->addWidget(sdArea, 3, 0, 1, 2);
  zl->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(background);
  layout->addWidget(gridBox);
  layout->addWidget(zoneBox);
  layout->addStretch();

  // The operator's actions; every one stores into its field at once.
  connect(kind_, &QButtonGroup::idClicked, this, [this](int k) {
    m_env.backgroundKind = k;
    enableKind(k);
  });
  connect(backgroundColor_, &ColorPickerButton::colorPicked, this,
          [this](uint32_t c) { m_env.backgroundColor = opaqueArgb(c); });
  connect(gridColor, &ColorPickerButton::colorPicked, this, [this](uint32_t c) { m_env.gridColor = opaqueArgb(c); });
  connect(browse_, &QPushButton::clicked, this, [this] { chooseImage(); });
  connect(grid, &QCheckBox::clicked, this, [this](bool on) { m_env.gridOn = on ? 1 : 0; });
  connect(zones, &QCheckBox::clicked, this, [this](bool on) { m_env.safetyZonesOn = on ? 1 : 0; });
  connect(sdArea, &QCheckBox::clicked, this, [this](bool on) { m_env.markSdArea = on ? 1 : 0; });
  // valueChanged covers dragging, keys and wheel alike. The captured value box is a child of the
  // page, as the slider is, so it lives as long as the page does.
  connect(checker_, &QSlider::valueChanged, this, [this, checkerValue](int v) {
    m_env.checkerSize = v;
    checkerValue->setText(QString::number(v));
  });
  connect(spacing, &QSlider::valueChanged, this, [this, spacingValue](int v) {
    m_env.gridSpacing = v;
    spacingValue->setText(QString::number(v));
  });
  // The block holds the margin and the box its complement: at 12 the field becomes 12 and the box
  // shows 88.
  connect(zone1, &QSlider::valueChanged, this, [this, zone1Value](int v) {
    m_env.safetyZone1Margin = v;
    zone1Value->setText(QString::number(100 - v));
  });
  connect(zone2, &QSlider::valueChanged, this, [this, zone2Value](int v) {
    m_env.safetyZone2Margin = v;
    zone2Value->setText(QString::number(100 - v));
  });
}

// Leaves only the control of the chosen kind usable. The values of the other kinds stay in the
// block, so switching back finds them again.
void CTabEnvEdit::enableKind(int kind) {
  backgroundColor_->setEnabled(kind == 0);
  checker_->setEnabled(kind == 1);
  browse_->setEnabled(kind == 2);
}

// An unset chooser counts as an empty answer, and an empty answer keeps the present image without
// a message.
void CTabEnvEdit::chooseImage() {
  const QString path = chooser_ ? chooser_(this) : QString();
  if (!path.isEmpty()) takeImageFile(path);
}

// Returns true only when the path was stored. The suffix is what follows the last dot, so
// "a.b.png" is tested as "png"; the file itself is not opened here.
bool CTabEnvEdit::takeImageFile(const QString& path) {
  if (!IsImageExtension(QFileInfo(path).suffix())) {
    orvella::showMessage(orvella::kMsgUnsupportedFile);
    return false;
  }
  // The field holds 259 units and the terminator: a longer path is refused, never cut.
  stEnvironment changed = m_env;
  // Works on a copy, so a refused path leaves m_env as it was, whatever the call did to its
  // argument.
  if (!orvella::setBackgroundImagePath(changed, path)) {
    orvella::showMessage(orvella::kMsgPathTooLong);
    return false;
  }
  m_env = changed;
  path_->setText(path);
  return true;
}
