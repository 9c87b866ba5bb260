#include "ui/worship_play_page.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "playout/play_engine.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"
#include "ui/combo_history.h"
#include "ui/line_number_edit.h"
#include "ui/multi_line_list_box.h"
#include "ui/static_effect.h"
#include "ui/static_line.h"
#include "ui/static_view.h"
#include "ui/worship_schedule_list.h"
#include "ui/worship_style_controls.h"
#include "ui/worship_insert_pages.h"
#include "ui/transition_icons.h"
#include "ui/worship_tab_panel.h"
#include "ui/worship_text_fields.h"
#include "worship/engine_worship_road.h"
#include "worship/worship_page_walk.h"
#include "worship/worship_playout.h"

namespace orvella {

namespace {

constexpr int kIdPreviewList = 1072;
constexpr int kIdLineStrip = 1193;
constexpr int kScheduleCaptionGap = 2;

// The engine's messages as events of this page: queued by the worker, delivered on the UI thread.
class EngineMessageEvent : public QEvent {
 public:
  EngineMessageEvent(int message, intptr_t w, intptr_t l)
      : QEvent(static_cast<QEvent::Type>(QEvent::User + message)), message_(message), w_(w), l_(l) {}
  int message_;
  intptr_t w_;
  intptr_t l_;
};

}  // namespace

CPropAutoWS::CPropAutoWS(PlayPageFrame* frame, QWidget* parent)
    : QWidget(parent), WorshipLayoutHooks(&settings_, &metrics_), frame_(frame), schedule_(this) {
  for (int t = 0; t < kEffectTypeCount; ++t) effectIcons_ << QPixmap::fromImage(transitionIcon(t, 32));
  holdIcons_ << QPixmap::fromImage(holdIcon(0)) << QPixmap::fromImage(holdIcon(1));
  setWindowTitle(loadString(kStrPlayCaption));
  buildControls();
  // Return belongs to the field it is typed in (each box runs its own search or go-to); in the
  // automation dialog a default button would take it as well and run a search besides.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  // A press on any of the page's controls reaches them first: the application's filter sees it.
  qApp->installEventFilter(this);
}

CPropAutoWS::~CPropAutoWS() { DetachPlayEngine(); }

// Controls ------------------------------------------------------------------------------------

void CPropAutoWS::buildControls() {
  buildMonitors();
  // The fields and the worship half below the monitors' box; placeMonitors() places all three.
  fieldsRow_ = buildRunControls();
  // On a page smaller than the worship half needs, the half scrolls rather than
  // squeezing its controls or widening the dialog past the view it covers.
  worshipHalf_ = new QScrollArea(this);
  worshipHalf_->setFrameShape(QFrame::NoFrame);
  worshipHalf_->setWidgetResizable(true);
  worshipHalf_->setWidget(buildWorshipHalf());
}

QWidget* CPropAutoWS::buildWorshipHalf() {
  auto* split = new QSplitter(Qt::Horizontal, this);
  tabWidget_ = new QTabWidget(split);
  for (int kind = 0; kind < kWorshipKindCount; ++kind) {
    auto* panel = new WorshipTabPanel(kind, nullptr, schedule_, tabWidget_);
    tabs_[static_cast<size_t>(kind)] = panel;
    tabWidget_->addTab(panel, loadString(kStrKindNames + kind));
    connect(panel, &WorshipTabPanel::scheduleChanged, this, [this] { scheduleList_->refill(); });
    connect(panel, &WorshipTabPanel::textChosen, this, [this](const QString& t) { textEdit_->setPlainText(t); });
  }
  connect(tabWidget_, &QTabWidget::currentChanged, this, [this](int t) { currentTab_ = t; });
  // One search history for every tab, as one search box would keep it: a keyword searched on
  // one tab is offered on all of them, and all are kept under one profile key.
  for (WorshipTabPanel* panel : tabs_) panel->searchBox()->setModel(tab(kWorshipBible)->searchBox()->model());

  // The schedule list sits beside the monitors, where the page has room for a whole service's
  // rows; its commands stay with the section displays below.
  scheduleBox_ = new QWidget(monitorBox_);
  auto* scheduleColumn = new QVBoxLayout(scheduleBox_);
  scheduleColumn->setContentsMargins(0, 0, 0, 0);
  scheduleColumn->setSpacing(kScheduleCaptionGap);
  scheduleColumn->addWidget(new QLabel(loadString(kStrSchedule), scheduleBox_));
  scheduleList_ = new WorshipScheduleList(schedule_, scheduleBox_);
  connect(scheduleList_, &WorshipScheduleList::playRow, this, [this](int row) { controller_.scheduleActivated(row); });
  scheduleColumn->addWidget(scheduleList_, 1);

  auto* side = new QWidget(split);
  auto* col = new QVBoxLayout(side);
  buildScheduleCommands(side, col);
  auto* insert = new QPushButton(loadString(kStrInsertToProject), side);
  connect(insert, &QPushButton::clicked, this, [this] { InsertSelectedToProject(); });
  col->addWidget(insert, 0, Qt::AlignRight);
  auto* sectionRow = new QHBoxLayout;
  for (int k = 0; k < PlayController::kSectionButtonCount; ++k) {
    auto* b = new QPushButton(loadString(kStrSectionButton).arg(k + 1), side);
    b->setObjectName(QStringLiteral("sectionButton%1").arg(k + 1));
    b->setEnabled(false);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Narrow for a bare number; a caption with its word ("10 절") keeps the room it needs.
    const int margin = 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    b->setMaximumWidth(std::max(28, b->fontMetrics().horizontalAdvance(b->text()) + margin));
    pageButtons_[static_cast<size_t>(k)] = b;
    connect(b, &QPushButton::clicked, this, [this, k] { controller_.JumpToSection(k); });
    sectionRow->addWidget(b);
  }
  col->addLayout(sectionRow);
  lineStrip_ = new CStaticLine(side, kIdLineStrip);
  lineStrip_->setMinimumHeight(40);
  connect(lineStrip_, &CStaticLine::restartPlay, this,
          [this](int, int line) { controller_.RestartPlay(SectionDisplay::kLineStrip, line); });
  col->addWidget(lineStrip_);
  showLineStrip(false);
  pageList_ = new CMultiLineListBox(side, kIdPreviewList);
  connect(pageList_, &CMultiLineListBox::restartPlay, this,
          [this](int, int line) { controller_.RestartPlay(SectionDisplay::kPageList, line); });
  col->addWidget(pageList_, 2);
  textEdit_ = new CLineNumberEdit(side);
  col->addWidget(textEdit_, 1);
  // The number, title and Save above the text: the fields the tabs share.
  textFields_ = new WorshipTextFields(schedule_, textEdit_, side);
  col->insertWidget(col->indexOf(textEdit_), textFields_);
  for (WorshipTabPanel* panel : tabs_) panel->setTextFields(textFields_);
  textFields_->setCurrentPanel(tab(kWorshipBible));
  connect(tabWidget_, &QTabWidget::currentChanged, textFields_, [this](int t) { textFields_->setCurrentPanel(tab(t)); });
  connect(scheduleList_, &QTreeWidget::currentItemChanged, textFields_, [this](QTreeWidgetItem* current) {
    const int row = current ? scheduleList_->indexOfTopLevelItem(current) : -1;
    if (row >= 0) textFields_->showScheduleItem(row);
  });
  // A click on the current row shows it again; one beside the rows empties the fields.
  connect(scheduleList_, &WorshipScheduleList::rowClicked, textFields_, &WorshipTextFields::showScheduleItem);
  connect(textFields_, &WorshipTextFields::scheduleItemsChanged, this, [this] {
    scheduleList_->refill();
    controller_.clearSectionDisplays();
  });
  styleControls_ = new WorshipStyleControls(settings_, schedule_, split);
  styleControls_->setRecue([this](int id) { RecueWorship(id); });
  connect(tabWidget_, &QTabWidget::currentChanged, styleControls_, &WorshipStyleControls::setCurrentTab);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  return split;
}

// Binding ---------------------------------------------------------------------------------------

void CPropAutoWS::AttachPlayEngine(CPlayEngine* engine, EngineWorshipAdapter* road, QSize output, QSize thumbnail,
                                   bool hdOutput) {
  DetachPlayEngine();
  engine_ = engine;
  road_ = road;
  output_ = output;
  thumbnail_ = thumbnail;
  placeMonitors();
  preview_->SetImageSize(thumbnail_.width(), thumbnail_.height());
  program_->SetImageSize(thumbnail_.width(), thumbnail_.height());
  const size_t n = static_cast<size_t>(std::max(0, thumbnail_.width())) * static_cast<size_t>(std::max(0, thumbnail_.height()));
  // The old engine has stopped by now; at the same size the pictures stay where they are, so even
  // a worker left behind after its time-out never writes into freed memory.
  if (previewPicture_.size() == n && programPicture_.size() == n) {
    std::fill(previewPicture_.begin(), previewPicture_.end(), 0u);
    std::fill(programPicture_.begin(), programPicture_.end(), 0u);
  } else {
    previewPicture_.assign(n, 0);
    programPicture_.assign(n, 0);
  }
  styleControls_->setOutputFormat(hdOutput ? 1 : 0);
  WorshipOutput out = WorshipLayoutHooks::output();
  out.width = output_.width();
  setOutput(out);
  if (road_) road_->setPlayData({&schedule_.items(), &settings_.play, previewPicture_.data(), programPicture_.data(), thumbnail_});
  if (engine_) {
    engine_->SetNotifyWindow(this);
    engine_->SetPlaySettings(&controller_.playList());
  }
  controller_.attach(engine_, road_);
  schedule_.relayoutAll();
}

void CPropAutoWS::DetachPlayEngine() {
  if (engine_) {
    engine_->SetNotifyWindow(nullptr);
    engine_->SetPlaySettings(nullptr);
  }
  if (road_) road_->setPlayData({});
  engine_ = nullptr;
  road_ = nullptr;
  controller_.attach(nullptr, nullptr);
}

void CPropAutoWS::SetProject(CProjectManager* project, bool formatMismatch) {
  controller_.SetProject(project);
  const int count = project ? project->pageCount() : 0;
  {
    const QSignalBlocker a(startField_), b(endField_), c(repeatField_);
    startField_->setRange(1, std::max(1, count));
    startField_->setValue(1);
    endField_->setRange(1, std::max(1, count));
    endField_->setValue(std::max(1, count));
    repeatField_->setValue(0);
    leftArea_->setRange(0, output_.width());
    leftArea_->setValue(0);
    rightArea_->setRange(0, output_.width());
    rightArea_->setValue(output_.width());
  }
  manual_->setChecked(true);
  ignoreBox_->setChecked(false);
  // Force the enabling below to run whatever the old value was.
  controller_.setFormatLock(!formatMismatch);
  SetFormatMismatch(formatMismatch);
}

void CPropAutoWS::SetFormatMismatch(bool lock) {
  if (lock == controller_.formatLocked()) return;
  controller_.setFormatLock(lock);
  for (QPushButton* b : {run_, stop_, erase_, fast_, slow_}) b->setEnabled(!lock);
  EnablePlaylistControls(!lock);
}

void CPropAutoWS::EnablePlaylistControls(bool enable) {
  for (QWidget* w : std::initializer_list<QWidget*>{startField_, endField_, repeatField_, ignoreBox_}) w->setEnabled(enable);
  if (controller_.playList().mode() == kPlayModeLoop) {
    manual_->setEnabled(enable);
    automatic_->setEnabled(enable);
    moveTo_->setEnabled(false);
  } else {
    moveTo_->setEnabled(true);
  }
}

void CPropAutoWS::RefreshPlayControls() {
  const stEnvironment* env = frame_ ? frame_->environment() : nullptr;
  const bool previewLeft = env && env->previewOnLeft != 0;
  if (previewLeft != previewOnLeft_) {
    previewOnLeft_ = previewLeft;
    placeMonitors();
  }
  styleControls_->setTicksLeft(previewLeft);
  controller_.RefreshPlayControls();
}

void CPropAutoWS::InitDatabases(WorshipDb* db, int outputFormatIndex, uint16_t language) {
  db_ = db;
  textFields_->setDatabase(db);
  SetDefaultStyles(&settings_, outputFormatIndex, language);
  LoadWorshipSettings(&settings_);
  keepPositionsInside(&settings_.play, outputFormatIndex == 1 ? kFrameHD : kFrameSD);
  styleControls_->refresh();
  for (WorshipTabPanel* panel : tabs_) panel->setDatabase(db);
  for (WorshipTabPanel* panel : tabs_) panel->searchBox()->LoadHistory("WS", "HistItemSearch");
  tab(kWorshipBible)->gotoBox()->LoadHistory("WS", "HistItemGoto");
  tab(kWorshipBible)->setBibleVersion(8);
  if (!settings_.lastSchedule.isEmpty() && QFileInfo::exists(settings_.lastSchedule)) {
    if (schedule_.LoadSchedule(settings_.lastSchedule)) scheduleList_->refill();
  }
  tabWidget_->setCurrentIndex(0);
}

void CPropAutoWS::SaveOnExit() {
  // The shared list with the text of the tab the operator left last.
  currentPanel()->searchBox()->SaveHistory();
  tab(kWorshipBible)->gotoBox()->SaveHistory();
  settings_.lastSchedule = schedule_.lastPath();
  SaveWorshipSettings(settings_);
  schedule_.writeBackOnExit();
}

WorshipTabPanel* CPropAutoWS::currentPanel() const { return tab(std::clamp(currentTab_, 0, kWorshipKindCount - 1)); }

void CPropAutoWS::Perform(PlayIntent intent) { controller_.Perform(intent); }

bool CPropAutoWS::HandleKey(PlayKey key) {
  QWidget* focus = QApplication::focusWidget();
  WorshipTabPanel* panel = currentPanel();
  auto inside = [focus](QWidget* w) { return w && focus && (focus == w || w->isAncestorOf(focus)); };
  PlayController::KeyFocus where = PlayController::KeyFocus::kNone;
  if (inside(panel->searchBox())) {
    where = PlayController::KeyFocus::kSearchBox;
  } else if (inside(panel->gotoBox())) {
    where = PlayController::KeyFocus::kGotoBox;
  } else if (inside(textEdit_) || inside(textFields_) || inside(panel->oldTestamentBox()) ||
             inside(panel->newTestamentBox())) {
    where = PlayController::KeyFocus::kText;
  }
  return controller_.HandleKey(key, where);
}

void CPropAutoWS::RecueWorship(int controlId) { controller_.RecueWorship(controlId == kIdLinesBox); }

int CPropAutoWS::InsertSelectedToProject() {
  CProjectManager* project = controller_.project();
  // Without a bound project there is nowhere to put the pages; while output runs the engine
  // reads the project's page list, which adding pages would change under it.
  if (!project || !frame_ || frame_->mode() == kModeOutput) return 0;
  std::vector<const WorshipDef*> items;
  for (int row : scheduleList_->selectedRows()) {
    if (row >= 0 && row < static_cast<int>(schedule_.size())) items.push_back(&schedule_.item(static_cast<size_t>(row)));
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int added = InsertToProject(*project, frame_->playPageView(), items, settings_.play, metrics_);
  if (added > 0) controller_.pagesAdded();
  QApplication::restoreOverrideCursor();
  return added;
}

void CPropAutoWS::postMessage(int message, intptr_t wParam, intptr_t lParam) {
  QCoreApplication::postEvent(this, new EngineMessageEvent(message, wParam, lParam));
}

void CPropAutoWS::customEvent(QEvent* event) {
  if (event->type() < QEvent::User) return;
  auto* m = static_cast<EngineMessageEvent*>(event);
  if (m->message_ == kWmPlayState) controller_.OnPlayState(static_cast<int>(m->w_), static_cast<int>(m->l_));
  if (m->message_ == kWmWorshipState) controller_.OnWorshipState(static_cast<uint32_t>(m->w_), static_cast<int32_t>(m->l_));
}

// Drawing what the controller shows ------------------------------------------------------------

int CPropAutoWS::frameMode() const { return frame_ ? frame_->mode() : kModePlay; }

void CPropAutoWS::movePageCursor(int page, int flag) {
  if (frame_) frame_->movePageCursor(page, flag);
}

void CPropAutoWS::showMessage(int id) {
  if (frame_) frame_->showPlayMessage(id);
}

void CPropAutoWS::showPicture(bool program, const MonitorPicture& picture) {
  CStaticView* view = program ? program_ : preview_;
  switch (picture.kind) {
    case MonitorPicture::kEmpty:
      view->Clear();
      break;
    case MonitorPicture::kPage: {
      const CPageManager* p = controller_.project() ? controller_.project()->GetPage(picture.page) : nullptr;
      if (!p || !p->thumbnailPixels() ||
          !view->SetPixels(p->thumbnailPixels(), QSize(p->thumbnailWidth(), p->thumbnailHeight()), p->thumbnailWidth() * 4, true))
        view->Clear();
      break;
    }
    case MonitorPicture::kWorship: {
      // The road renders into these; before an engine is attached there is nothing to show.
      const std::vector<uint32_t>& pixels = program ? programPicture_ : previewPicture_;
      if (!pixels.empty()) view->SetPixels(pixels.data(), thumbnail_, thumbnail_.width() * 4, false);
      break;
    }
  }
}

void CPropAutoWS::showIcons(bool program, const MonitorIcons& icons) {
  std::array<CStaticEffect*, 3>& shown = program ? programIcons_ : previewIcons_;
  for (size_t i = 0; i < icons.size(); ++i) {
    if (icons[i].shown) {
      shown[i]->SetImage(icons[i].image, icons[i].lit);
    } else {
      shown[i]->hide();
    }
  }
}

void CPropAutoWS::showStart(int oneBased) { startField_->setValue(oneBased); }

void CPropAutoWS::showEnd(int oneBased) {
  const QSignalBlocker quiet(endField_);
  endField_->setValue(oneBased);
}

void CPropAutoWS::clearMoveTo() { moveTo_->clear(); }

void CPropAutoWS::focusMoveTo() {
  moveTo_->clear();
  moveTo_->setFocus();
}

void CPropAutoWS::runSearch() { currentPanel()->Search(); }

void CPropAutoWS::runGoto() { currentPanel()->Goto(); }

void CPropAutoWS::showScheduleItem(int item) {
  scheduleList_->selectRows({item});
  textEdit_->setPlainText(schedule_.item(static_cast<size_t>(item)).content);
  textFields_->showScheduleItem(item);
}

void CPropAutoWS::showSectionButtons(const SectionButtons& buttons) {
  for (int k = 0; k < PlayController::kSectionButtonCount; ++k) {
    QPushButton* b = pageButtons_[static_cast<size_t>(k)];
    b->setEnabled(k < buttons.enabled);
    b->setChecked(k == buttons.checked);
  }
}

void CPropAutoWS::showSection(int item, int k, int lineInSection, bool stripActive) {
  const WorshipDef* def = item >= 0 && item < static_cast<int>(schedule_.size()) ? &schedule_.item(static_cast<size_t>(item)) : nullptr;
  const SectionStrip strip = sectionStrip(k, def, lineInSection, stripActive);
  lineStrip_->SetCells(strip.shown ? strip.cellCount : 0, strip.base, strip.pairLabels);
  lineStrip_->SetSelected(strip.markedCell);
  showLineStrip(strip.shown);
  pageList_->clearItems();
  if (!def) return;
  // Every section's pages, so the operator can see and pick any of them.
  const int L = worshipLinesPerPage(settings_.play, *def);
  int firstOfSection = -1;
  int onAir = -1;  // the page of section k that holds the line
  const int absolute = (def->markerCount > 0 ? def->markers[k] : 0) + lineInSection;
  for (const PreviewPage& p : previewPages(*def, L)) {
    const int row = pageList_->InsertItem(p.text, static_cast<int>(p.itemData()));
    if (p.section != k) continue;
    if (firstOfSection < 0) firstOfSection = row;
    if (p.firstLine <= absolute) onAir = row;
  }
  if (!stripActive && onAir >= 0) {
    pageList_->SelectByItemData(k, (pageList_->itemData(onAir) >> 16) & 0xFF);
  } else if (firstOfSection >= 0) {
    pageList_->scrollToItem(pageList_->item(firstOfSection));
  }
}

void CPropAutoWS::clearSection() {
  lineStrip_->SetCells(0);
  showLineStrip(false);
  pageList_->clearItems();
}

// Only a hymn or gospel song has a strip: for anything else an empty one would only take room.
void CPropAutoWS::showLineStrip(bool shown) {
  lineStrip_->setVisible(shown);
  lineStrip_->setEnabled(shown);
}

void CPropAutoWS::clearSectionMark(SectionDisplay display) {
  if (display == SectionDisplay::kLineStrip) {
    lineStrip_->SetSelected(-1);
  } else {
    pageList_->clearSelection();
  }
}

void CPropAutoWS::worshipStateHandled(int item, int state, int line) { emit worshipStateShown(item, state, line); }

}  // namespace orvella
