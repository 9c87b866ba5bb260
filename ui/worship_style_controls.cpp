/*
 * Builds the worship style panel and carries values both ways between its widgets and the
 * settings. An edit writes to the settings, directly inside schedule_.underLock or through an
 * Apply function; style, spacing and font edits then report their control id through recue(),
 * while reference mode, two-person and speaker colour edits do not. In the other direction
 * refresh() sets the controls from the settings with their change signals blocked. The handlers
 * ask style() when they run, since the tab or its separate flag may have changed after the widgets
 * were built.
 */
#include "ui/worship_style_controls.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "project/frame_sizes.h"
#include "render/pixel_buffer.h"
#include "records/fixed_string.h"
#include "resources/string_ids.h"
#include "ui/color_picker_button.h"
#include "ui/worship_clamp_field.h"
#include "ui/worship_color_dialog.h"
#include "worship/worship_style_apply.h"

namespace orvella {

namespace {

// Indexed by role number, the same index that reads and writes roleColors, so the two orders must
// agree.
constexpr int kStrRoles[kRoleCount] = {kStrRoleChair, kStrRoleCongregation, kStrRoleAll};

// Entry i of the lines box stands for i + 1 lines; the handler and refresh() both rely on that
// offset.
constexpr int kMaxLines = 12;
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 100;
// From 8 the steps land exactly on 100 (8 + 23 * 4), which makes 24 standard sizes.
constexpr int kSizeStep = 4;

// The reference-mode entries read the same in every language.
const QStringList& bibleReferences() {
  // The row number itself is stored as referenceMode, so inserting or reordering entries changes
  // the meaning of existing settings.
  static const QStringList entries{QStringLiteral("제목 표시없음"), QStringLiteral("[권:장:절] 표시"), QStringLiteral("[권:장] 표시"), QStringLiteral("[장:절] 표시"),
                                   QStringLiteral("[권] 표시"),     QStringLiteral("[장] 표시"),     QStringLiteral("[절] 표시")};
  return entries;
}
const QStringList& otherReferences() {
  // These kinds have four modes against the Bible's seven, which is why refresh() clamps to the
  // length of each box.
  static const QStringList entries{QStringLiteral("제목 표시없음"), QStringLiteral("장. 제목"), QStringLiteral("제목"), QStringLiteral("장)")};
  return entries;
}

// The "All Fonts" section of the font gallery: Korean faces first, then the others, no symbol
// faces and no vertical ("@") ones.
std::vector<InstalledFont> galleryOrder(const std::vector<InstalledFont>& fonts) {
  // Two passes keep the incoming order within each group.
  std::vector<InstalledFont> ordered;
  for (const InstalledFont& f : fonts)
    if (f.korean && !f.face.startsWith(u'@') && !f.symbol) ordered.push_back(f);
  for (const InstalledFont& f : fonts)
    if (!f.korean && !f.symbol) ordered.push_back(f);
  return ordered;
}

}  // namespace

// Walks the standard sizes and slips the stored one in before the first larger size. A stored 10
// gives 8, 10, 12 and so on; 12 adds nothing, being there already; 110 follows 100; zero or less
// is left out.
QStringList fontSizeEntries(int32_t storedSize) {
  QStringList entries;
  bool placed = false;
  for (int size = kSmallestSize; size <= kLargestSize; size += kSizeStep) {
    if (!placed && storedSize > 0 && storedSize <= size) {
      if (storedSize < size) entries << QString::number(storedSize);
      placed = true;
    }
    entries << QString::number(size);
  }
  if (!placed && storedSize > 0) entries << QString::number(storedSize);
  return entries;
}

// The builders must run before the faces are added, because buildStyleGroup() creates face_, and
// setCurrentTab(0) comes last because it touches widgets from all three. Filling face_ here runs
// no handler: the box listens to activated, which Qt emits for a user's choice and not for changes
// made by code.
WorshipStyleControls::WorshipStyleControls(WorshipSettings& settings, ScheduleModel& schedule, QWidget* parent)
    : QWidget(parent), settings_(settings), schedule_(schedule), fonts_(galleryOrder(installedFonts())) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(buildStyleGroup());
  column->addWidget(buildReferenceRow());
  column->addWidget(buildReadingRow());
  column->addStretch(1);
  for (const InstalledFont& f : fonts_) face_->addItem(f.face);
  setCurrentTab(0);
}

QWidget* WorshipStyleControls::buildStyleGroup() {
  group_ = new QGroupBox(this);
  auto* row = new QHBoxLayout(group_);
  auto* sliderColumn = new QVBoxLayout;
  sliderColumn->addWidget(new QLabel(loadString(kStrPosition), group_));
  slider_ = new QSlider(Qt::Vertical, group_);
  // A Windows trackbar has its minimum at the top: the text's bottom edge moves down with it.
  slider_->setInvertedAppearance(true);
  slider_->setTickPosition(QSlider::TicksRight);
  slider_->setTickInterval(60);
  slider_->setMinimumHeight(150);
  // Acts when the handle is let go, so a drag writes and re-cues once instead of at each step. The
  // locked write is finished before the re-cue starts.
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    const float y = static_cast<float>(slider_->value());
    stWorshipStyle& s = settings_.play.styles[style()];
    schedule_.underLock([&] { s.y = y; });
    recue(kIdPositionSlider);
  });
  sliderColumn->addWidget(slider_, 1, Qt::AlignHCenter);
  row->addLayout(sliderColumn);

  auto* grid = new QGridLayout;
  separate_ = new QCheckBox(loadString(kStrApplySeparately), group_);
  connect(separate_, &QCheckBox::clicked, this, &WorshipStyleControls::onApplySeparately);
  grid->addWidget(separate_, 0, 0, 1, 4);

  grid->addWidget(new QLabel(loadString(kStrLines), group_), 1, 0);
  lines_ = new QComboBox(group_);
  for (int n = 1; n <= kMaxLines; ++n) lines_->addItem(QString::number(n));
  connect(lines_, &QComboBox::activated, this, [this](int index) {
    stWorshipStyle& s = settings_.play.styles[style()];
    // Qt also emits activated when the entry already chosen is picked again; leaving here spares a
    // re-cue that would change nothing.
    if (s.linesPerPage == index + 1) return;
    schedule_.underLock([&] { s.linesPerPage = index + 1; });
    recue(kIdLinesBox);
  });
  grid->addWidget(lines_, 1, 1);

  spacing_ = new ClampField(kMinStyleSpacing, kMaxStyleSpacing, group_);
  leading_ = new ClampField(kMinStyleSpacing, kMaxStyleSpacing, group_);
  grid->addWidget(new QLabel(loadString(kStrStyleSpacing), group_), 2, 0);
  grid->addWidget(spacing_, 2, 1);
  grid->addWidget(new QLabel(loadString(kStrLeading), group_), 2, 2);
  grid->addWidget(leading_, 2, 3);
  // valueChanged fires for setValue() from code too, unlike activated or clicked, so refresh() has
  // to block both fields. Both numbers are passed whichever field moved, and a re-cue follows when
  // ApplySpacing returns true.
  connect(spacing_, &QSpinBox::valueChanged, this, [this] {
    if (ApplySpacing(settings_, schedule_, tab_, spacing_->value(), leading_->value())) recue(kIdSpacingField);
  });
  connect(leading_, &QSpinBox::valueChanged, this, [this] {
    if (ApplySpacing(settings_, schedule_, tab_, spacing_->value(), leading_->value())) recue(kIdLeadingField);
  });

  grid->addWidget(new QLabel(loadString(kStrFont), group_), 3, 0);
  face_ = new QComboBox(group_);
  // Together with the size policy this ties the box's width to 12 characters, so a long face name
  // cannot widen the panel.
  face_->setMinimumContentsLength(12);
  face_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(face_, &QComboBox::activated, this, [this] { onFont(kIdFaceBox); });
  grid->addWidget(face_, 3, 1, 1, 3);
  grid->addWidget(new QLabel(loadString(kStrStyleSize), group_), 4, 0);
  size_ = new QComboBox(group_);
  connect(size_, &QComboBox::activated, this, [this] { onFont(kIdSizeBox); });
  grid->addWidget(size_, 4, 1);

  attributes_ = new QPushButton(loadString(kStrAttributes), group_);
  connect(attributes_, &QPushButton::clicked, this, &WorshipStyleControls::onAttributes);
  grid->addWidget(attributes_, 4, 2, 1, 2);
  row->addLayout(grid, 1);
  return group_;
}

QWidget* WorshipStyleControls::buildReferenceRow() {
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(loadString(kStrReference), panel));
  // One box for each kind, as their entry lists differ; setCurrentTab() shows the one that belongs
  // to the tab.
  for (int kind = 0; kind < kWorshipKindCount; ++kind) {
    auto* box = new QComboBox(panel);
    box->addItems(kind == kWorshipBible ? bibleReferences() : otherReferences());
    connect(box, &QComboBox::activated, this, [this, kind](int index) {
      // Always the kind's own block, whatever its flag; nothing on air changes.
      stWorshipStyle& s = settings_.play.styles[kind];
      schedule_.underLock([&] { s.referenceMode = index; });
    });
    references_[static_cast<size_t>(kind)] = box;
    row->addWidget(box, 1);
  }
  return panel;
}

QWidget* WorshipStyleControls::buildReadingRow() {
  readingRow_ = new QWidget(this);
  auto* grid = new QGridLayout(readingRow_);
  grid->setContentsMargins(0, 0, 0, 0);
  twoPerson_ = new QCheckBox(loadString(kStrTwoPerson), readingRow_);
  // The tick has no field of its own: it is kept as 2 or 1 in linesPerPage of the reading style's
  // own block, even while the tab uses the shared style. refresh() shows it ticked for exactly 2.
  connect(twoPerson_, &QCheckBox::clicked, this, [this](bool on) {
    stWorshipStyle& s = settings_.play.styles[kWorshipReading];
    schedule_.underLock([&] { s.linesPerPage = on ? 2 : 1; });
  });
  grid->addWidget(twoPerson_, 0, 0, 1, kRoleCount);
  // Each speaker's name over its colour.
  for (int role = 0; role < kRoleCount; ++role) {
    grid->addWidget(new QLabel(loadString(kStrRoles[role]), readingRow_), 1, role, Qt::AlignHCenter);
    auto* button = new ColorPickerButton(0, readingRow_);
    connect(button, &ColorPickerButton::colorPicked, this, [this, role](uint32_t colorref) {
      // The button deals in COLORREF values and the settings in ARGB, so the pick is converted
      // here with alpha 0xFF and back again in refresh().
      const uint32_t argb = argbOfColorref(colorref, 0xFF);
      schedule_.underLock([&] { settings_.play.roleColors[role] = argb; });
    });
    roles_[static_cast<size_t>(role)] = button;
    grid->addWidget(button, 2, role, Qt::AlignHCenter);
  }
  return readingRow_;
}

// The same index serves play.styles and settings_.fonts, which keeps the style and the font of a
// tab paired.
int WorshipStyleControls::style() const { return currentStyleIndex(settings_.play, tab_); }

// Calling an empty std::function throws, so edits made before setRecue() skip the re-cue.
void WorshipStyleControls::recue(int controlId) {
  if (recue_) recue_(controlId);
}

// tab_ indexes the settings arrays without further checks, so a number outside the kinds is
// clamped to the nearest one here.
void WorshipStyleControls::setCurrentTab(int tab) {
  tab_ = std::clamp(tab, 0, kWorshipKindCount - 1);
  for (int kind = 0; kind < kWorshipKindCount; ++kind) references_[static_cast<size_t>(kind)]->setVisible(kind == tab_);
  readingRow_->setVisible(tab_ == kWorshipReading);
  refresh();
}

// A new range may force the slider to another value, so it is changed with signals blocked and
// refresh() then shows the stored position again. With a stored y of 900 the slider stands at 480
// in the small format and returns to 900 in HD, while the setting keeps its value.
void WorshipStyleControls::setOutputFormat(int outputFormatIndex) {
  const QSignalBlocker quiet(slider_);
  slider_->setRange(0, (outputFormatIndex == 1 ? kFrameHD : kFrameSD).height());
  refresh();
}

void WorshipStyleControls::setTicksLeft(bool left) {
  slider_->setTickPosition(left ? QSlider::TicksLeft : QSlider::TicksRight);
}

// The list is taken in the order given, without a pass through galleryOrder(). Rows of face_ and
// fonts_ must match one to one, because onFont() uses the box's row as an index into fonts_.
void WorshipStyleControls::setFonts(std::vector<InstalledFont> fonts) {
  fonts_ = std::move(fonts);
  {
    const QSignalBlocker quiet(face_);
    face_->clear();
    for (const InstalledFont& f : fonts_) face_->addItem(f.face);
  }
  refresh();
}

void WorshipStyleControls::refresh() {
  const stWorshipSettings& play = settings_.play;
  const stWorshipStyle& s = play.styles[style()];
  const stFontDesc& font = settings_.fonts[style()];
  // These blockers live to the end of the function, so no setter on these widgets can write a
  // shown value back into the settings.
  const QSignalBlocker a(separate_), b(slider_), c(lines_), d(spacing_), e(leading_), f(face_), g(size_), h(twoPerson_);
  separate_->setChecked(play.useSeparate[tab_] != 0);
  // The stored position is a float; its fraction is dropped for display and stays in the setting
  // until the slider is used.
  slider_->setValue(static_cast<int>(s.y));
  // A count outside 1 to 12 shows as the nearest entry, so 0 appears as 1 and 20 as 12, with the
  // setting left as it is.
  lines_->setCurrentIndex(std::clamp<int32_t>(s.linesPerPage - 1, 0, kMaxLines - 1));
  spacing_->setValue(s.letterSpacing);
  leading_->setValue(s.leading);
  selectFace(packedFixedToString<32>(&font.faceName));
  fillSizes(font.pointSize);
  const QString name = play.useSeparate[tab_] != 0 ? loadString(kStrKindNames + tab_) : loadString(kStrAll);
  group_->setTitle(QStringLiteral("%1 %2").arg(name, loadString(kStrAttribute)));
  for (int kind = 0; kind < kWorshipKindCount; ++kind) {
    QComboBox* box = references_[static_cast<size_t>(kind)];
    const QSignalBlocker quiet(box);
    // A mode beyond the box's list shows its last entry: 6 in a box of four becomes row 3.
    box->setCurrentIndex(std::clamp<int32_t>(int32_t{play.styles[kind].referenceMode}, 0, box->count() - 1));
  }
  twoPerson_->setChecked(play.styles[kWorshipReading].linesPerPage == 2);
  for (int role = 0; role < kRoleCount; ++role) roles_[static_cast<size_t>(role)]->setColor(colorrefOfArgb(play.roleColors[role]));
}

// The exact pass covers the whole list before the prefix pass starts, so with BatangChe listed
// ahead of Batang, "batang" still selects Batang. An empty or unknown name leaves row at -1, a
// blank box, and onFont() then keeps the stored face.
void WorshipStyleControls::selectFace(const QString& face) {
  int row = -1;
  if (!face.isEmpty()) {
    // Any of a family's names selects it; else the first face that begins with the name.
    for (size_t i = 0; i < fonts_.size() && row < 0; ++i)
      if (fonts_[i].names.contains(face, Qt::CaseInsensitive) || fonts_[i].face.compare(face, Qt::CaseInsensitive) == 0)
        row = static_cast<int>(i);
    for (size_t i = 0; i < fonts_.size() && row < 0; ++i)
      if (fonts_[i].face.startsWith(face, Qt::CaseInsensitive)) row = static_cast<int>(i);
  }
  face_->setCurrentIndex(row);
}

// The list is rebuilt on each refresh because it depends on the stored size. For a size of zero or
// less no entry matches and the box is left blank, which onFont() reads as no choice.
void WorshipStyleControls::fillSizes(int32_t stored) {
  const QStringList entries = fontSizeEntries(stored);
  size_->clear();
  size_->addItems(entries);
  // The exact size, never the first entry that begins with its digits.
  size_->setCurrentIndex(static_cast<int>(entries.indexOf(QString::number(stored))));
}

// The refresh follows the change because style() may now name another block, whose values the
// controls must show before the item is re-cued.
void WorshipStyleControls::onApplySeparately(bool checked) {
  ApplyStyleChange(settings_, schedule_, tab_, checked);
  refresh();
  recue(kIdApplySeparately);
}

// Starts from a copy of the stored font, so whatever the two boxes cannot supply keeps its value:
// the face when no row is selected, the size when the text is no positive number. Both boxes are
// read, whichever one was used.
void WorshipStyleControls::onFont(int controlId) {
  stFontDesc font = settings_.fonts[style()];
  const int row = face_->currentIndex();
  if (row >= 0 && static_cast<size_t>(row) < fonts_.size()) {
    // The character set and pitch as the font gallery gives them.
    const InstalledFont& f = fonts_[static_cast<size_t>(row)];
    setFontFace(&font, f.face, f.korean ? 0x81 : 0, f.fixedPitch ? 1 : 2);
  }
  bool ok = false;
  const int size = size_->currentText().toInt(&ok);
  if (ok && size > 0) font.pointSize = size;
  ApplyFont(settings_, schedule_, tab_, font);
  recue(controlId);
}

// The dialog works on copies, so cancelling drops its edits, and accepting hands both parts over
// in a single ApplyAttributes call.
void WorshipStyleControls::onAttributes() {
  stWorshipStyle& s = settings_.play.styles[style()];
  stLayerSet layers = s.layerSet;
  stTextParams params = s.textParams;
  CDlgWSColor dialog(&layers, &params, this);
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyAttributes(settings_, schedule_, tab_, layers, params);
  recue(kIdAttributes);
}

}  // namespace orvella
