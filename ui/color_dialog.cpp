/*
 * Runs one dialog in two modes: picking a solid colour, or editing a gradient's pegs with their
 * colours, alphas, angle and shape. Both tabs feed SetCurrentColor, which updates the previews,
 * recolours the selected peg and brings the other tab in line. The gradient control holds colours
 * and positions but not alphas; those live in alphas_, keyed by peg id, and each peg change has to
 * keep that map in step. The choose functions at the end run the dialog and copy results out only
 * on OK.
 */
#include "ui/color_dialog.h"

#include <algorithm>
#include <vector>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/key_helpers.h"
#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/color_palette_grid.h"
#include "ui/color_swatch.h"
#include "ui/gradient_ctrl.h"

using namespace orvella;

namespace {

// The gradient holds at most 16 stops: the two ends and 14 middle pegs.
constexpr int kMaxMiddlePegs = kMaxGradientStops - 2;

// COLORREF 0x0080FF has 0xFF in its low byte, so it gives red 255, green 128 and blue 0.
QColor fromColorref(uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

// The reverse: red 255, green 128, blue 0 packs to 0x0080FF, with the top byte zero.
uint32_t toColorref(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace

// The top byte of both colours is dropped, so later comparisons see red, green and blue only.
CXTColorDialog::CXTColorDialog(uint32_t clrNew, uint32_t clrCurrent, uint32_t dwStyle,
                               QWidget* parent)
    : QDialog(parent), clrNew_(clrNew & 0xFFFFFF), clrCurrent_(clrCurrent & 0xFFFFFF) {
  setWindowTitle(loadString(kStrSolidColor));
  build(dwStyle);
}

// The gradient is created and filled before build, which puts it in the layout and only then
// connects its notifications; pegs added here do not reach onGradientNotify.
CXTColorDialog::CXTColorDialog(const float* positions, const uint32_t* colors, const int* alphas,
                               int angle, int shape, bool pathAllowed, int count, uint32_t dwStyle,
                               QWidget* parent)
    : QDialog(parent), clrNew_(0xFFFFFF), clrCurrent_(0xFFFFFF), shape_(shape),
      pathAllowed_(pathAllowed) {
  setWindowTitle(loadString(kStrGradient));
  gradient_ = new CGradientCtrl(this);

  // A stored count can be anything: take at most 16 stops and make at least two.
  struct Stop {
    float position;
    uint32_t colour;
    int alpha;
  };
  std::vector<Stop> stops;
  // A count of 40 is cut to 16. A count of 0 or less still reads entry 0, so an array that is
  // given must hold at least one entry.
  const int n = std::clamp(count, 0, kMaxGradientStops);
  for (int i = 0; i < std::max(n, 1); ++i) {
    // Missing arrays stand for position 0, black and full opacity.
    stops.push_back({positions ? positions[i] : 0.0f, colors ? colors[i] & 0xFFFFFF : 0,
                     std::clamp(alphas ? alphas[i] : 255, 0, 255)});
  }
  // A single stop is doubled, giving a gradient with the same colour at both ends.
  if (stops.size() < 2) stops.push_back(stops.back());

  CGradient& g = gradient_->GetGradient();
  // The ends go to 0 and 1 whatever positions were stored for them.
  g.SetPeg(kPegStart, stops.front().colour, 0.0f);
  g.SetPeg(kPegEnd, stops.back().colour, 1.0f);
  alphas_[g.GetPeg(kPegStart).id] = stops.front().alpha;
  alphas_[g.GetPeg(kPegEnd).id] = stops.back().alpha;
  // Only the stops between the ends become middle pegs: with four stops, entries 1 and 2. Alphas
  // go in by id because a peg's index can change when others are added or moved.
  for (size_t i = 1; i + 1 < stops.size(); ++i) {
    const int index = g.AddPeg(stops[i].colour, stops[i].position);
    alphas_[g.GetPeg(index).id] = stops[i].alpha;
  }
  gradient_->ShowPegSide(true, true);
  gradient_->ShowPegSide(false, true);
  gradient_->SetSelIndex(kPegStart);

  build(dwStyle);
  {
    const QSignalBlocker quiet(angle_);
    // The box holds 0 to 360, so a stored 400 shows, and is later returned, as 360.
    angle_->setValue(angle);
  }
  // Has to follow build, which creates the alpha box.
  showSelectedAlpha();
}

void CXTColorDialog::build(uint32_t style) {
  auto* layout = new QVBoxLayout(this);

  tabs_ = new QTabWidget(this);
  grid_ = new ColorPaletteGrid;
  grid_->setColor(clrNew_);
  auto* gridPage = new QWidget;
  auto* gridLayout = new QVBoxLayout(gridPage);
  gridLayout->addWidget(grid_);
  tabs_->addTab(gridPage, loadString(kStrStandardColors));
  custom_ = new QColorDialog;
  // A QColorDialog is normally a window of its own. Plain widget flags let it sit in a tab, and
  // without native mode or buttons it leaves OK and Cancel to this dialog.
  custom_->setWindowFlags(Qt::Widget);
  custom_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
  custom_->setCurrentColor(fromColorref(clrNew_));
  tabs_->addTab(custom_, loadString(kStrCustomColors));

  auto* top = new QHBoxLayout;
  top->addWidget(tabs_, 1);
  auto* side = new QVBoxLayout;
  if (!IsGradientMode()) {
    // The swatch exists only in solid mode and the hex field only when the style asks for it, so
    // SetCurrentColor tests both before use.
    swatch_ = new ColorSwatch((style & kColorStyle3dFrame) != 0);
    swatch_->setColors(clrNew_, clrCurrent_);
    swatch_->setFixedSize(swatch_->sizeHint());
    side->addWidget(swatch_);
  }
  if (style & kColorStyleHex) {
    hex_ = new QLineEdit;
    hex_->setObjectName(QStringLiteral("101"));
    hex_->setReadOnly(true);
    hex_->setMinimumWidth(hex_->fontMetrics().horizontalAdvance(QStringLiteral("Hex=FFFFFF")) + 16);
    hex_->setText(FormatHexColor(clrNew_));
    side->addWidget(hex_);
  }
  side->addStretch();
  top->addLayout(side);
  layout->addLayout(top, 1);

  // Called between the tabs and the buttons because buildGradient appends its rows to the layout
  // as it stands.
  if (IsGradientMode()) buildGradient(this);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(loadString(kStrColorOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(loadString(kStrColorCancel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Connected after the starting colours are set; otherwise the starting white could be taken as a
  // pick and written into the selected start peg.
  connect(grid_, &ColorPaletteGrid::colorPicked, this, [this](uint32_t c) { SetCurrentColor(c); });
  connect(custom_, &QColorDialog::currentColorChanged, this,
          [this](const QColor& c) { SetCurrentColor(toColorref(c)); });
}

void CXTColorDialog::buildGradient(QWidget* host) {
  auto* box = new QGridLayout;
  box->addWidget(gradient_, 0, 0, 1, 6);

  angle_ = new QSpinBox(host);
  angle_->setObjectName(QStringLiteral("507"));
  angle_->setRange(0, 360);
  angle_->setAlignment(Qt::AlignRight);
  alpha_ = new QSpinBox(host);
  alpha_->setObjectName(QStringLiteral("509"));
  alpha_->setRange(0, 255);
  alpha_->setAlignment(Qt::AlignRight);
  linear_ = new QRadioButton(loadString(kStrLinear), host);
  linear_->setObjectName(QStringLiteral("1004"));
  path_ = new QRadioButton(loadString(kStrPath), host);
  path_->setObjectName(QStringLiteral("1005"));

  box->addWidget(new QLabel(loadString(kStrAngle), host), 1, 0);
  box->addWidget(angle_, 1, 1);
  box->addWidget(new QLabel(loadString(kStrAlpha), host), 1, 2);
  box->addWidget(alpha_, 1, 3);
  box->addWidget(linear_, 1, 4);
  box->addWidget(path_, 1, 5);
  // Relies on build having installed its vertical box layout already.
  static_cast<QBoxLayout*>(layout())->addLayout(box);

  // Without path the shape stays as given until Linear is clicked.
  if (!pathAllowed_) {
    linear_->setChecked(true);
    path_->setEnabled(false);
  } else {
    (shape_ == 1 ? path_ : linear_)->setChecked(true);
  }

  connect(gradient_, &CGradientCtrl::gradientNotify, this, &CXTColorDialog::onGradientNotify);
  // The spin boxes keep the values in range as they are typed.
  connect(alpha_, &QSpinBox::valueChanged, this, [this](int value) {
    // The typed alpha belongs to the selected peg; with none selected it is dropped.
    const int index = gradient_->GetSelIndex();
    if (index != kPegNone) alphas_[gradient_->GetGradient().GetPeg(index).id] = value;
  });
  // The clicked signal is not sent by setChecked, so the buttons checked above leave shape_ alone.
  connect(linear_, &QRadioButton::clicked, this, [this] { shape_ = 0; });
  connect(path_, &QRadioButton::clicked, this, [this] { shape_ = 1; });
}

// A peg without an entry in the map counts as fully opaque.
int CXTColorDialog::alphaAt(int index) const {
  const auto it = alphas_.find(gradient_->GetGradient().GetPeg(index).id);
  return it == alphas_.end() ? 255 : it->second;
}

void CXTColorDialog::showSelectedAlpha() {
  const int index = gradient_->GetSelIndex();
  if (index == kPegNone) return;
  // Blocked so that showing a peg's alpha is not taken for an edit and stored.
  const QSignalBlocker quiet(alpha_);
  alpha_->setValue(alphaAt(index));
}

void CXTColorDialog::onGradientNotify(int code, const CPeg& peg, int index) {
  CGradient& g = gradient_->GetGradient();
  switch (code) {
    case CGradientCtrl::kSelChange:
      showSelectedAlpha();
      break;
    case CGradientCtrl::kPegRemoved:
      // Goes by the id that came with the notification, so the removed peg is not looked up in the
      // gradient.
      alphas_.erase(peg.id);
      break;
    case CGradientCtrl::kCreatePeg: {
      // GetPegCount leaves out the two ends, so at 14 middle pegs the request is ignored.
      if (g.GetPegCount() >= kMaxMiddlePegs) break;
      // The new peg may share its place with another: select it by the index it was given.
      const int added = g.AddPeg(clrNew_, peg.position);
      // The new peg takes the alpha of the peg one index lower: index 3 copies from 2, and index 0
      // from the start peg.
      alphas_[g.GetPeg(added).id] = alphaAt(added > 0 ? added - 1 : kPegStart);
      gradient_->SetSelIndex(added);
      showSelectedAlpha();
      break;
    }
    default:
      break;
  }
  (void)index;
}

void CXTColorDialog::SetCurrentColor(uint32_t clr, bool notify) {
  clrNew_ = clr & 0xFFFFFF;
  if (swatch_) swatch_->setColors(clrNew_, clrCurrent_);
  if (hex_) hex_->setText(FormatHexColor(clrNew_));
  if (gradient_) {
    const int index = gradient_->GetSelIndex();
    if (index != kPegNone) {
      CGradient& g = gradient_->GetGradient();
      // Only the colour changes. SetPeg returns the index the peg has afterwards, and that one is
      // selected again.
      const int kept = g.SetPeg(index, clrNew_, g.GetPeg(index).position);
      gradient_->SetSelIndex(kept);
    }
  }
  // Without notify the tabs are not brought in line and no signal goes out.
  if (!notify) return;
  {
    // Unblocked, setting the tabs would call back into this method.
    const QSignalBlocker quietGrid(grid_);
    const QSignalBlocker quietCustom(custom_);
    grid_->setColor(clrNew_);
    // Skipped when the custom tab already shows the colour, as when the pick came from there.
    if (toColorref(custom_->currentColor()) != clrNew_) custom_->setCurrentColor(fromColorref(clrNew_));
  }
  emit colorUpdated(clrNew_);
}

// Writes the stops as start, middle pegs, end: three middle pegs give five entries. Null outputs
// are skipped, but an array that is given needs room for all stops, up to 16 under this dialog's
// limit. Without a gradient nothing is written.
void CXTColorDialog::GetGradientStops(float* positions, uint32_t* colors, int* alphas, int* angle,
                                      int* shape, int* count) const {
  if (!gradient_) return;
  const CGradient& g = gradient_->GetGradient();
  std::vector<int> order{kPegStart};
  for (int i = 0; i < g.GetPegCount(); ++i) order.push_back(i);
  order.push_back(kPegEnd);
  for (size_t k = 0; k < order.size(); ++k) {
    const CPeg peg = g.GetPeg(order[k]);
    if (positions) positions[k] = order[k] == kPegStart ? 0.0f : order[k] == kPegEnd ? 1.0f : peg.position;
    if (colors) colors[k] = peg.colour;
    if (alphas) alphas[k] = alphaAt(order[k]);
  }
  if (angle) *angle = angle_->value();
  if (shape) *shape = shape_;
  if (count) *count = static_cast<int>(order.size());
}

namespace orvella {

// An empty result means the dialog was cancelled, which keeps it apart from black, a valid colour
// of 0.
std::optional<uint32_t> chooseSolidColor(QWidget* parent, uint32_t newColorref,
                                         uint32_t currentColorref, uint32_t style) {
  CXTColorDialog dialog(newColorref, currentColorref, style, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GetColor();
}

// On Cancel the choice is left untouched. On OK it may come back with more stops than it went in
// with, so its arrays need room for 16 even when count is 2.
bool chooseGradient(QWidget* parent, GradientChoice* inOut, uint32_t style) {
  if (!inOut) return false;
  CXTColorDialog dialog(inOut->positions, inOut->colors, inOut->alphas, inOut->angle, inOut->shape,
                        inOut->pathAllowed, inOut->count, style, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.GetGradientStops(inOut->positions, inOut->colors, inOut->alphas, &inOut->angle,
                          &inOut->shape, &inOut->count);
  return true;
}

}  // namespace orvella
