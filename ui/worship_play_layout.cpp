// The play page's play-list half: the monitors with their icons and the run controls, and where
// they sit on the page.

#include "ui/worship_play_layout.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"
#include "ui/static_effect.h"
#include "ui/static_view.h"
#include "ui/worship_play_page.h"
#include "ui/worship_schedule_list.h"

namespace orvella {

namespace {

// A service of a dozen items is seen whole beside the monitors, in every language.
constexpr int kScheduleRows = 12;
// The page's margin, and the gap between the box and each row under it.
constexpr int kPageMargin = 5;
constexpr int kRowGap = 6;
// The box runs 10 px in from the page's edges and is 111 px taller than a monitor.
constexpr int kBoxInset = 10;
constexpr int kBoxOverMonitor = 111;
// The schedule list: 25 px right of the second monitor, 10 px in from the box's right side and
// 6 px from its top and bottom.
constexpr int kScheduleGap = 25;
constexpr int kScheduleInset = 6;

// The tallest monitor that leaves the rows under the box their heights, or 0 when no row asks.
int tallestMonitor(QSize client, PlayPageRows below) {
  if (below.fields <= 0 && below.half <= 0) return 0;
  const int under = kRowGap + below.fields + kRowGap + below.half + kPageMargin;
  return std::max(kLeastMonitorHeight, client.height() - kBoxInset - kBoxOverMonitor - under);
}

}  // namespace

QSize playMonitorSize(QSize client, int screenWidth, QSize thumbnail, PlayPageRows below) {
  const bool usable = thumbnail.width() > 0 && thumbnail.height() > 0;
  const double across = usable ? thumbnail.width() : 16.0;
  const double down = usable ? thumbnail.height() : 9.0;
  double width = 0;
  double height = 0;
  if (screenWidth > 1600) {
    height = client.height() * 0.24;
    width = height * across / down;
  } else {
    width = client.width() * 0.22;
    height = width * down / across;
  }
  // 20 px in from the left, 55 between the monitors, the schedule list after its gap, and 21 to
  // the page's right edge (the box's inset and 10 px inside it).
  const double widest = std::max(0.0, std::floor((client.width() - 96 - kScheduleGap - kLeastScheduleWidth) / 2.0));
  if (width > widest) {
    width = widest;
    height = width * down / across;
  }
  const int tallest = tallestMonitor(client, below);
  if (tallest > 0 && height > tallest) {
    height = tallest;
    width = height * across / down;
  }
  return {std::max(1, static_cast<int>(std::lround(width))), std::max(1, static_cast<int>(std::lround(height)))};
}

PlayMonitorPlaces playMonitorPlaces(QSize client, int screenWidth, QSize thumbnail, PlayPageRows below) {
  const QSize size = playMonitorSize(client, screenWidth, thumbnail, below);
  PlayMonitorPlaces at;
  const int boxHeight = std::max(size.height() + kBoxOverMonitor, below.schedule + 2 * kScheduleInset);
  at.box = QRect(kBoxInset, kBoxInset, std::max(0, client.width() - 2 * kBoxInset), boxHeight);
  constexpr int kIcon = 36;
  for (size_t i = 0; i < 2; ++i) {
    const QRect r(QPoint(20 + static_cast<int>(i) * (size.width() + 55), 40), size);
    at.monitor[i] = r;
    at.label[i] = QRect(r.left(), 16, r.width(), 22);
    const int y = r.bottom() + 1 + 5;
    at.icons[i] = {QRect(r.left(), y, kIcon, kIcon), QRect(r.left() + (r.width() - kIcon) / 2, y, kIcon, kIcon),
                   QRect(r.right() + 1 - kIcon, y, kIcon, kIcon)};
  }
  const int scheduleLeft = std::max(at.monitor[1].right() + 1 + kScheduleGap, 20 + below.runRow + 10);
  at.schedule = QRect(scheduleLeft, at.box.top() + kScheduleInset,
                      std::max(0, at.box.right() - 10 - scheduleLeft), std::max(0, at.box.height() - 2 * kScheduleInset));
  const int rowTop = at.icons[0][0].bottom() + 1 + 4;
  at.runRow = QRect(20, rowTop, std::max(0, scheduleLeft - 10 - 20), std::max(0, at.box.bottom() - 2 - rowTop));
  const int rowWidth = std::max(0, client.width() - 2 * kPageMargin);
  at.fields = QRect(kPageMargin, at.box.bottom() + 1 + kRowGap, rowWidth, std::max(0, below.fields));
  const int halfTop = at.fields.bottom() + 1 + kRowGap;
  at.half = QRect(kPageMargin, halfTop, rowWidth, std::max(0, client.height() - kPageMargin - halfTop));
  return at;
}

// The page's play-list controls ----------------------------------------------------------------

QWidget* CPropAutoWS::buildMonitors() {
  monitorBox_ = new QGroupBox(this);
  QFont bold = font();
  bold.setPixelSize(14);
  bold.setBold(true);
  for (bool isProgram : {false, true}) {
    auto* label = new QLabel(loadString(isProgram ? kStrProgram : kStrPreview), monitorBox_);
    label->setFont(bold);
    (isProgram ? programLabel_ : previewLabel_) = label;
    auto* view = new CStaticView(monitorBox_);
    (isProgram ? program_ : preview_) = view;
    std::array<CStaticEffect*, 3>& set = isProgram ? programIcons_ : previewIcons_;
    for (size_t i = 0; i < 3; ++i) {
      set[i] = new CStaticEffect(monitorBox_);
      set[i]->SetImageList(i == 1 ? &holdIcons_ : &effectIcons_);
      set[i]->hide();
    }
  }

  runRow_ = new QWidget(monitorBox_);
  auto* buttons = new QHBoxLayout(runRow_);
  buttons->setContentsMargins(0, 0, 0, 0);
  run_ = new QPushButton(loadString(kStrRun), runRow_);
  stop_ = new QPushButton(loadString(kStrStop), runRow_);
  erase_ = new QPushButton(loadString(kStrErase), runRow_);
  fast_ = new QPushButton(loadString(kStrFast), runRow_);
  slow_ = new QPushButton(loadString(kStrSlow), runRow_);
  for (QPushButton* b : {run_, stop_, erase_, fast_, slow_}) {
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  }
  // The buttons ask for their intents: no text field with the focus keeps them.
  connect(run_, &QPushButton::clicked, this, [this] { Perform(PlayIntent::kTake); });
  connect(stop_, &QPushButton::clicked, this, [this] { Perform(PlayIntent::kStop); });
  connect(erase_, &QPushButton::clicked, this, [this] { Perform(PlayIntent::kErase); });
  connect(fast_, &QPushButton::clicked, this, [this] { Perform(PlayIntent::kFaster); });
  connect(slow_, &QPushButton::clicked, this, [this] { Perform(PlayIntent::kSlower); });
  buttons->addSpacing(12);
  // Set at every binding and read nowhere else; kept so a binding finds every field it writes.
  auto addArea = [&](int caption, QSpinBox*& field) {
    buttons->addWidget(new QLabel(loadString(caption), runRow_));
    field = new QSpinBox(runRow_);
    field->setRange(0, output_.width());
    buttons->addWidget(field);
  };
  addArea(kStrLeftArea, leftArea_);
  addArea(kStrRightArea, rightArea_);
  buttons->addStretch(1);
  return monitorBox_;
}

QWidget* CPropAutoWS::buildRunControls() {
  auto* panel = new QWidget(this);
  auto* fields = new QHBoxLayout(panel);
  fields->setContentsMargins(5, 0, 5, 0);  // in line with the monitors' box
  auto addField = [&](int caption, QSpinBox*& field, int lo, int hi) {
    fields->addWidget(new QLabel(loadString(caption), panel));
    field = new QSpinBox(panel);
    field->setRange(lo, hi);
    fields->addWidget(field);
  };
  addField(kStrStart, startField_, 1, 1);
  addField(kStrEnd, endField_, 1, 1);
  addField(kStrRepeat, repeatField_, 0, 10000);
  // Only what the operator changes is taken: values set from code go through the handlers below
  // by hand, as the page's own rules say.
  connect(startField_, &QSpinBox::valueChanged, this, [this](int v) { controller_.startEdited(v); });
  connect(endField_, &QSpinBox::valueChanged, this, [this](int v) { controller_.endEdited(v); });
  connect(repeatField_, &QSpinBox::valueChanged, this, [this](int v) { controller_.repeatEdited(v); });
  manual_ = new QRadioButton(loadString(kStrManual), panel);
  automatic_ = new QRadioButton(loadString(kStrAuto), panel);
  manual_->setChecked(true);
  auto* group = new QButtonGroup(panel);
  group->addButton(manual_, 0);
  group->addButton(automatic_, 1);
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { controller_.modeClicked(id); });
  fields->addWidget(manual_);
  fields->addWidget(automatic_);
  ignoreBox_ = new QCheckBox(loadString(kStrIgnoreDiscarded), panel);
  connect(ignoreBox_, &QCheckBox::clicked, this, [this](bool on) { controller_.ignoreDiscardedClicked(on); });
  fields->addWidget(ignoreBox_);
  fields->addWidget(new QLabel(loadString(kStrMoveTo), panel));
  moveTo_ = new QLineEdit(panel);
  moveTo_->setMaximumWidth(60);
  connect(moveTo_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok) controller_.moveToEdited(n);
  });
  // Return typed here is the play key (the keypad's Enter reaches HandleKey through the main
  // frame): it empties the field and plays the page moved to.
  connect(moveTo_, &QLineEdit::returnPressed, this, [this] { Perform(PlayIntent::kTake); });
  fields->addWidget(moveTo_);
  fields->addStretch(1);
  return panel;
}

void CPropAutoWS::placeMonitors() {
  if (!monitorBox_ || !fieldsRow_ || !worshipHalf_) return;
  const int screenWidth = screen() ? screen()->geometry().width() : 1920;
  // By hand and at once: a layout would place the rows one event later, so the first picture
  // after a resize would show them over the monitors.
  const PlayPageRows below{fieldsRow_->sizeHint().height(), worshipHalf_->widget()->minimumSizeHint().height(),
                           scheduleBox_->layout()->spacing() + scheduleBox_->layout()->itemAt(0)->sizeHint().height() +
                               scheduleList_->heightForRows(kScheduleRows),
                           runRow_->sizeHint().width()};
  const PlayMonitorPlaces at = playMonitorPlaces(size(), screenWidth, thumbnail_, below);
  monitorBox_->setGeometry(at.box);
  const QPoint origin = at.box.topLeft();
  // PROGRAM sits on the left unless the environment puts the preview there.
  const size_t previewAt = previewOnLeft_ ? 0 : 1;
  const size_t programAt = 1 - previewAt;
  preview_->setGeometry(at.monitor[previewAt].translated(-origin));
  program_->setGeometry(at.monitor[programAt].translated(-origin));
  previewLabel_->setGeometry(at.label[previewAt].translated(-origin));
  programLabel_->setGeometry(at.label[programAt].translated(-origin));
  for (size_t i = 0; i < 3; ++i) {
    previewIcons_[i]->setGeometry(at.icons[previewAt][i].translated(-origin));
    programIcons_[i]->setGeometry(at.icons[programAt][i].translated(-origin));
  }
  runRow_->setGeometry(at.runRow.translated(-origin));
  scheduleBox_->setGeometry(at.schedule.translated(-origin));
  fieldsRow_->setGeometry(at.fields);
  worshipHalf_->setGeometry(at.half);
  // The scroll area shows or hides its bars through a queued call: made now, the first picture
  // does not show the bars of the size before.
  QCoreApplication::sendPostedEvents(worshipHalf_, QEvent::MetaCall);
}

bool CPropAutoWS::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* press = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    const bool seen = press->timestamp() == lastPressTime_;
    if (!seen && press->button() == Qt::LeftButton && (widget == this || isAncestorOf(widget)) && frame_) {
      lastPressTime_ = press->timestamp();
      frame_->clearPageListFocus();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CPropAutoWS::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeMonitors();
}

}  // namespace orvella
