#include "ui/worship_play_page.h"

#include <QApplication>
#include <QFileInfo>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "platform/virtual_keys.h"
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

  auto* side = new QWidget(split);
  auto* col = new QVBoxLayout(side);
  col->addWidget(new QLabel(loadString(kStrSchedule), side));
  scheduleList_ = new WorshipScheduleList(schedule_, side);
  connect(scheduleList_, &WorshipScheduleList::playRow, this, &CPropAutoWS::onScheduleActivated);
  col->addWidget(scheduleList_, 2);
  buildScheduleCommands(side, col);
  auto* insert = new QPushButton(loadString(kStrInsertToProject), side);
  connect(insert, &QPushButton::clicked, this, [this] { InsertSelectedToProject(); });
  col->addWidget(insert, 0, Qt::AlignRight);
  auto* sectionRow = new QHBoxLayout;
  for (int k = 0; k < kSectionButtonCount; ++k) {
    auto* b = new QPushButton(QString::number(k + 1), side);
    b->setEnabled(false);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMaximumWidth(28);
    pageButtons_[static_cast<size_t>(k)] = b;
    connect(b, &QPushButton::clicked, this, [this, k] { JumpToSection(k); });
    sectionRow->addWidget(b);
  }
  col->addLayout(sectionRow);
  lineStrip_ = new CStaticLine(side, kIdLineStrip);
  lineStrip_->setMinimumHeight(40);
  connect(lineStrip_, &CStaticLine::restartPlay, this, &CPropAutoWS::RestartPlay);
  col->addWidget(lineStrip_);
  pageList_ = new CMultiLineListBox(side, kIdPreviewList);
  connect(pageList_, &CMultiLineListBox::restartPlay, this, &CPropAutoWS::RestartPlay);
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
  connect(textFields_, &WorshipTextFields::scheduleItemsChanged, this, [this] {
    scheduleList_->refill();
    clearSectionDisplays();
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
    engine_->SetPlaySettings(this);
  }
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
}

void CPropAutoWS::SetProject(CProjectManager* project, bool formatMismatch) {
  project_ = project;
  playList_.setPages(project);
  const int count = project ? project->pageCount() : 0;
  mode_.store(0);
  ignore_.store(0);
  cue_.store(0);
  start_.store(0);
  end_.store(count);
  repeat_.store(0);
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
  formatLock_ = !formatMismatch;
  SetFormatMismatch(formatMismatch);
}

void CPropAutoWS::SetFormatMismatch(bool lock) {
  if (lock == formatLock_) return;
  formatLock_ = lock;
  for (QPushButton* b : {run_, stop_, erase_, fast_, slow_}) b->setEnabled(!lock);
  EnablePlaylistControls(!lock);
}

void CPropAutoWS::EnablePlaylistControls(bool enable) {
  for (QWidget* w : std::initializer_list<QWidget*>{startField_, endField_, repeatField_, ignoreBox_}) w->setEnabled(enable);
  if (mode_.load() == kPlayModeLoop) {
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
  preview_->Clear();
  program_->Clear();
  EnablePlaylistControls(mode_.load() == kPlayModeLoop);
}

int CPropAutoWS::pageCount() { return playList_.pageCount(); }

EnginePage* CPropAutoWS::page(int index) { return playList_.page(index); }

void CPropAutoWS::InitDatabases(WorshipDb* db, int outputFormatIndex, uint16_t language) {
  db_ = db;
  textFields_->setDatabase(db);
  SetDefaultStyles(&settings_, outputFormatIndex, language);
  LoadWorshipSettings(&settings_);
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
  tab(std::clamp(currentTab_, 0, kWorshipKindCount - 1))->searchBox()->SaveHistory();
  tab(kWorshipBible)->gotoBox()->SaveHistory();
  settings_.lastSchedule = schedule_.lastPath();
  SaveWorshipSettings(settings_);
  schedule_.writeBackOnExit();
}

// Keys ------------------------------------------------------------------------------------------

bool CPropAutoWS::HandleKey(int key) {
  if (formatLock_) return true;
  QWidget* focus = QApplication::focusWidget();
  WorshipTabPanel* panel = tab(std::clamp(currentTab_, 0, 3));
  auto inside = [focus](QWidget* w) { return w && focus && (focus == w || w->isAncestorOf(focus)); };
  if (key == VK_RETURN && inside(panel->searchBox())) {
    panel->Search();
    return true;
  }
  if (key == VK_RETURN && panel->gotoBox() && inside(panel->gotoBox())) {
    panel->Goto();
    return true;
  }
  // Keys that move inside a text stay with the field being typed in.
  const bool editKey = key == VK_RETURN || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
  // MoveTo is not among them: Enter there plays and empties it, after "/" and a page number.
  const bool typing = inside(textEdit_) || inside(textFields_) || inside(panel->searchBox()) ||
                      (panel->gotoBox() && inside(panel->gotoBox()));
  if (editKey && typing) return false;
  if (key == VK_RETURN) moveTo_->clear();
  switch (key) {
    case VK_F8: key = VK_PRIOR; break;
    case VK_F9: key = VK_NEXT; break;
    case VK_F10: key = VK_RETURN; break;
    case VK_F11: key = VK_MULTIPLY; break;
    default: break;
  }
  const int frameMode = frame_ ? frame_->playPageMode() : kModePlay;
  switch (key) {
    case VK_RETURN:
      if (!engine_) return true;
      if (!worshipMode_ && !engine_->IsRunning() && mode_.load() == kPlayModeLoop && end_.load() < start_.load()) {
        end_.store(start_.load());
        const QSignalBlocker quiet(endField_);
        endField_->setValue(start_.load() + 1);
      }
      engine_->HandleKey(VK_RETURN);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (frameMode != kModePlay) break;
      if (worshipMode_) {
        walkWorshipPage(key == VK_NEXT);
      } else if (project_ && frame_) {
        const int current = project_->currentIndex();
        const int to = key == VK_NEXT ? current + 1 : current - 1;
        if (to >= 0 && to < project_->pageCount()) {
          frame_->movePageCursor(to, 0);
          startField_->setValue(to + 1);
        }
      }
      break;
    case VK_HOME:
    case VK_END:
      if (frameMode != kModePlay || worshipMode_ || !project_ || !frame_ || project_->pageCount() == 0) break;
      {
        const int to = key == VK_HOME ? 0 : project_->pageCount() - 1;
        if (project_->currentIndex() != to) {
          frame_->movePageCursor(to, 1);
          startField_->setValue(to + 1);
        }
      }
      break;
    case VK_MULTIPLY:
      if (engine_) engine_->HandleKey(VK_MULTIPLY);
      break;
    case VK_ADD:
    case VK_SUBTRACT:
      // The roll or crawl on air, 1 to 10; the engine ignores other pages.
      if (frameMode != kModeOutput || worshipMode_ || !engine_) break;
      key == VK_ADD ? engine_->SpeedUp() : engine_->SlowDown();
      break;
    case VK_DIVIDE:
      moveTo_->clear();
      moveTo_->setFocus();
      break;
    case VK_F12:
      if (frameMode == kModeOutput) break;
      if (engine_) engine_->HandleKey(VK_F12);
      program_->Clear();
      break;
    default:
      break;
  }
  return true;
}

bool CPropAutoWS::OnPlayKey(int key) {
  if (!engine_) return true;
  if (key == VK_RETURN && worshipMode_) engine_->HandleKey(VK_RETURN);
  if (key == VK_MULTIPLY) engine_->HandleKey(VK_MULTIPLY);
  return true;
}

void CPropAutoWS::CuePage(int page) {
  // The page pane following the engine selects the page on air; cueing it again would stop the
  // engine and, in the manual step, take it back to the page that just went on air.
  if (followingEngine_) return;
  if (formatLock_) {
    clearMonitor(false);
    clearMonitor(true);
    hideIcons(false);
  } else if (project_ && page >= 0 && page < project_->pageCount()) {
    if (engine_) engine_->HandleKey(VK_MULTIPLY);
    if (mode_.load() == kPlayModeLoop) {
      if (startField_->value() != page + 1) startField_->setValue(page + 1);
    } else {
      cue_.store(page);
    }
    showPageIn(false, page);
  }
  clearSectionDisplays();
  worshipMode_ = false;
  if (engine_) engine_->SetWorshipMode(0);
}

int CPropAutoWS::NextPageIndex(int current) const {
  const int n = project_ ? project_->pageCount() : 0;
  const int start = start_.load(), end = end_.load();
  if (mode_.load() != kPlayModeLoop) {
    const int next = current + 1;
    return next >= start && next <= end && next < n ? next : -1;
  }
  if (n <= 0) return -1;
  for (int k = current + 1; k <= current + n; ++k) {
    const int i = ((k % n) + n) % n;
    if (i < start || i > end) continue;
    CPageManager* p = project_->GetPage(i);
    if (!ignore_.load() && p && p->effect().discard) continue;
    return i;
  }
  return -1;
}

// Monitors --------------------------------------------------------------------------------------

void CPropAutoWS::clearMonitor(bool program) { (program ? program_ : preview_)->Clear(); }

void CPropAutoWS::hideIcons(bool program) {
  for (CStaticEffect* icon : program ? programIcons_ : previewIcons_) icon->hide();
}

void CPropAutoWS::showPageIn(bool program, int index) {
  CPageManager* p = project_ ? project_->GetPage(index) : nullptr;
  if (!p) {
    clearMonitor(program);
    hideIcons(program);
    return;
  }
  CStaticView* view = program ? program_ : preview_;
  if (!p->thumbnailPixels() ||
      !view->SetPixels(p->thumbnailPixels(), QSize(p->thumbnailWidth(), p->thumbnailHeight()), p->thumbnailWidth() * 4, true))
    view->Clear();
  std::array<CStaticEffect*, 3>& icons = program ? programIcons_ : previewIcons_;
  const stPageEffect& e = p->effect();
  icons[0]->SetImage(std::clamp(e.inType, -1, kEffectTypeCount - 1), false);
  icons[2]->SetImage(std::clamp(e.outType, -1, kEffectTypeCount - 1), false);
  icons[1]->hide();
  if (const int hold = holdImage(*p); hold >= 0) icons[1]->SetImage(hold, false);
}

int CPropAutoWS::holdImage(const CPageManager& page) {
  if (page.IsScrollPage()) return -1;
  if (page.IsAnimatedStillPage()) return 1;
  return page.HasBlinkingObject() ? 0 : -1;
}

void CPropAutoWS::OnPlayState(int state, int index) {
  switch (state) {
    case kPageIdle:
      if (mode_.load() == kPlayModeLoop) {
        EnablePlaylistControls(index == 0);
        if (index == 0) followEngine(start_.load(), 0);
      } else if (project_) {
        showPageIn(false, index);
      }
      break;
    case kPageStart: {
      followEngine(index, mode_.load() == kPlayModeLoop);
      programPage_ = index;
      showPageIn(true, index);
      const int next = NextPageIndex(index);
      if (next >= 0) {
        showPageIn(false, next);
      } else {
        clearMonitor(false);
        hideIcons(false);
      }
      break;
    }
    case kPagePlayIn: programIcons_[0]->SetImage(programIcons_[0]->imageIndex(), true); break;
    case kPageHold: programIcons_[0]->SetImage(programIcons_[0]->imageIndex(), false); break;
    case kPageBlinkHold: programIcons_[1]->SetImage(0, true); break;
    case kPageAnimationHold:
      programIcons_[0]->SetImage(programIcons_[0]->imageIndex(), false);
      programIcons_[1]->SetImage(1, true);
      break;
    case kPagePlayOut: {
      // Only a page that holds gets its hold icon back; a plain page's stays hidden.
      const CPageManager* p = project_ ? project_->GetPage(programPage_) : nullptr;
      if (const int hold = p ? holdImage(*p) : -1; hold >= 0) programIcons_[1]->SetImage(hold, false);
      programIcons_[2]->SetImage(programIcons_[2]->imageIndex(), true);
      break;
    }
    case kPageDone: {
      CPageManager* p = project_ ? project_->GetPage(programPage_) : nullptr;
      const bool keep = p && p->effect().outType == kNoTransition && p->effect().outFade == 0;
      if (!keep) clearMonitor(true);
      hideIcons(true);
      break;
    }
    default:
      break;
  }
}

void CPropAutoWS::followEngine(int page, int flag) {
  if (!frame_) return;
  followingEngine_ = true;
  frame_->movePageCursor(page, flag);
  followingEngine_ = false;
}

void CPropAutoWS::showWorshipPicture(bool program) {
  const std::vector<uint32_t>& picture = program ? programPicture_ : previewPicture_;
  if (picture.empty()) return;
  (program ? program_ : preview_)->SetPixels(picture.data(), thumbnail_, thumbnail_.width() * 4, false);
}

void CPropAutoWS::setItemIcons(bool program, int item) {
  std::array<CStaticEffect*, 3>& icons = program ? programIcons_ : previewIcons_;
  if (!inSchedule(item)) {
    for (CStaticEffect* i : icons) i->hide();
    return;
  }
  const stPageEffect& e = schedule_.item(static_cast<size_t>(item)).effect;
  icons[0]->SetImage(std::clamp(e.inType, -1, kEffectTypeCount - 1), false);
  icons[2]->SetImage(std::clamp(e.outType, -1, kEffectTypeCount - 1), false);
  icons[1]->hide();
}

void CPropAutoWS::OnWorshipState(uint32_t wParam, int32_t lParam) {
  const int item = static_cast<int>(wParam >> 16);
  // The state fills the low word: a mask of the low byte alone would turn 0x101 into state 1.
  const int state = static_cast<int>(wParam & 0xFFFF);
  if (state != kPageStart && state != kPageEnd && !inSchedule(item)) return;
  switch (state) {
    case kPageIdle:
      if (previewShown_.item != item) previewShown_ = {item, 0};
      showWorshipPicture(false);
      setItemIcons(false, item);
      break;
    case kPageStart: {
      showWorshipPicture(true);
      showWorshipPicture(false);
      // The page on air is the one the preview showed; the message names the next one.
      onAir_ = previewShown_;
      previewShown_ = {item, lParam};
      const int onAir = onAir_.item;
      if (inSchedule(onAir)) {
        programItem_ = onAir;
        setItemIcons(true, onAir);
        scheduleList_->selectRows({onAir});
        const WorshipDef& def = schedule_.item(static_cast<size_t>(onAir));
        textEdit_->setPlainText(def.content);
        textFields_->showScheduleItem(onAir);
        if (onAir != sectionItem_) SetPageButtons(onAir);
        if (def.kind == kWorshipHymn || def.kind == kWorshipGospel) {
          const int k = worshipSectionOfLine(def, onAir_.line);
          sectionButton_ = k;
          for (int b = 0; b < kSectionButtonCount; ++b) pageButtons_[static_cast<size_t>(b)]->setChecked(b == k);
          showSection(onAir, k, onAir_.line - (def.markerCount > 0 ? def.markers[k] : 0));
        } else {
          lineStrip_->SetCells(0);
          pageList_->clearItems();
        }
      } else {
        hideIcons(true);
      }
      setItemIcons(false, item);
      break;
    }
    case kPagePlayIn: programIcons_[0]->SetImage(programIcons_[0]->imageIndex(), true); break;
    case kPageHold: programIcons_[0]->SetImage(programIcons_[0]->imageIndex(), false); break;
    case kPagePlayOut: programIcons_[2]->SetImage(programIcons_[2]->imageIndex(), true); break;
    case kPageDone: {
      const stPageEffect& e = schedule_.item(static_cast<size_t>(item)).effect;
      if (!(e.outType == kNoTransition && e.outFade == 0)) clearMonitor(true);
      programIcons_[2]->SetImage(programIcons_[2]->imageIndex(), false);
      break;
    }
    case kPageEnd: clearSectionDisplays(); break;
    default: break;
  }
  emit worshipStateShown(item, state, lParam);
}

void CPropAutoWS::postMessage(int message, intptr_t wParam, intptr_t lParam) {
  QCoreApplication::postEvent(this, new EngineMessageEvent(message, wParam, lParam));
}

void CPropAutoWS::customEvent(QEvent* event) {
  if (event->type() < QEvent::User) return;
  auto* m = static_cast<EngineMessageEvent*>(event);
  if (m->message_ == kWmPlayState) OnPlayState(static_cast<int>(m->w_), static_cast<int>(m->l_));
  if (m->message_ == kWmWorshipState) OnWorshipState(static_cast<uint32_t>(m->w_), static_cast<int32_t>(m->l_));
}

// Worship play ------------------------------------------------------------------------------------

void CPropAutoWS::stopEngine() {
  if (engine_) engine_->HandleKey(VK_MULTIPLY);
}

void CPropAutoWS::lockSchedule() {
  lockedRoad_ = road_;
  if (lockedRoad_) lockedRoad_->lockSchedule();
}

void CPropAutoWS::unlockSchedule() {
  if (lockedRoad_) lockedRoad_->unlockSchedule();
  lockedRoad_ = nullptr;
}

void CPropAutoWS::clearSectionDisplays() {
  for (QPushButton* b : pageButtons_) {
    b->setEnabled(false);
    b->setChecked(false);
  }
  lineStrip_->SetCells(0);
  pageList_->clearItems();
  sectionItem_ = -1;
}

void CPropAutoWS::SetPageButtons(int item) {
  sectionItem_ = item;
  const WorshipDef* def = inSchedule(item) ? &schedule_.item(static_cast<size_t>(item)) : nullptr;
  const bool sections = def && (def->kind == kWorshipHymn || def->kind == kWorshipGospel);
  for (int k = 0; k < kSectionButtonCount; ++k) pageButtons_[static_cast<size_t>(k)]->setEnabled(sections && k < def->markerCount);
}

void CPropAutoWS::showSection(int item, int k, int lineInSection) {
  const WorshipDef* def = inSchedule(item) ? &schedule_.item(static_cast<size_t>(item)) : nullptr;
  const SectionStrip strip = sectionStrip(k, def, lineInSection, stripActive_);
  lineStrip_->SetCells(strip.shown ? strip.cellCount : 0, strip.base, strip.pairLabels);
  lineStrip_->SetSelected(strip.markedCell);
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
  if (!stripActive_ && onAir >= 0) {
    pageList_->SelectByItemData(k, (pageList_->itemData(onAir) >> 16) & 0xFF);
  } else if (firstOfSection >= 0) {
    pageList_->scrollToItem(pageList_->item(firstOfSection));
  }
}

void CPropAutoWS::PlayScheduleItem(int item) {
  if (!engine_ || !inSchedule(item)) return;
  worshipMode_ = true;
  previewShown_ = {item, 0};
  engine_->SetWorshipMode(1);
  engine_->SelectItem(item);
  engine_->GotoLine(0);
  for (int b = 0; b < kSectionButtonCount; ++b) pageButtons_[static_cast<size_t>(b)]->setChecked(b == 0);
  sectionButton_ = 0;
  SetPageButtons(item);
  showSection(item, 0, 0);
  OnPlayKey(VK_RETURN);
  previewIcons_[1]->hide();
}

void CPropAutoWS::JumpToLine(int item, int line) {
  if (!engine_ || !inSchedule(item)) return;
  const WorshipDef& def = schedule_.item(static_cast<size_t>(item));
  if (def.kind == kWorshipHymn || def.kind == kWorshipGospel) {
    const int k = worshipSectionOfLine(def, line);
    sectionButton_ = k;
    for (int b = 0; b < kSectionButtonCount; ++b) pageButtons_[static_cast<size_t>(b)]->setChecked(b == k);
    SetPageButtons(item);
    showSection(item, k, line - (def.markerCount > 0 ? def.markers[k] : 0));
  } else {
    clearSectionDisplays();
  }
  worshipMode_ = true;
  previewShown_ = {item, line};
  engine_->SetWorshipMode(1);
  engine_->SelectItem(item);
  engine_->GotoLine(line);
  OnPlayKey(VK_RETURN);
}

void CPropAutoWS::walkWorshipPage(bool forward) {
  const int item = onAir_.item;
  const int line = onAir_.line;
  const std::optional<WorshipPageTarget> target = forward ? nextWorshipPage(schedule_.items(), settings_.play, item, line)
                                                          : previousWorshipPage(schedule_.items(), settings_.play, item, line);
  if (!target) return;
  OnPlayKey(VK_MULTIPLY);
  if (target->playFromStart) {
    PlayScheduleItem(target->item);
  } else {
    JumpToLine(target->item, target->line);
  }
  if (target->otherItem) {
    scheduleList_->selectRows({target->item});
    textEdit_->setPlainText(schedule_.item(static_cast<size_t>(target->item)).content);
    textFields_->showScheduleItem(target->item);
  }
}

void CPropAutoWS::RestartPlay(int controlId, int line) {
  if (!engine_) return;
  OnPlayKey(VK_MULTIPLY);
  const int item = sectionItem_;
  int from = line & 0xFFFF;
  if (controlId == kIdPreviewList) {
    stripActive_ = false;
    lineStrip_->SetSelected(-1);
  } else {
    const WorshipDef* def = inSchedule(item) ? &schedule_.item(static_cast<size_t>(item)) : nullptr;
    from = (def && def->markerCount > sectionButton_ ? def->markers[sectionButton_] : 0) + line;
    stripActive_ = true;
    pageList_->clearSelection();
  }
  engine_->GotoLine(from);
  // The page the preview now shows, which goes on air with the next Enter.
  previewShown_ = {item, from};
  OnPlayKey(VK_RETURN);
}

void CPropAutoWS::JumpToSection(int k) {
  OnPlayKey(VK_MULTIPLY);
  stripActive_ = true;
  const int item = onAir_.item >= 0 ? onAir_.item : sectionItem_;
  for (int b = 0; b < kSectionButtonCount; ++b) pageButtons_[static_cast<size_t>(b)]->setChecked(b == k);
  if (!inSchedule(item)) return;
  sectionButton_ = k;
  showSection(item, k, 0);
  const WorshipDef& def = schedule_.item(static_cast<size_t>(item));
  if (engine_ && (def.kind == kWorshipHymn || def.kind == kWorshipGospel)) {
    engine_->GotoMarker(k);
    OnPlayKey(VK_RETURN);
  }
}

int CPropAutoWS::InsertSelectedToProject() {
  // Without a bound project there is nowhere to put the pages; while output runs the engine
  // reads the project's page list, which adding pages would change under it.
  if (!project_ || !frame_ || frame_->playPageMode() == kModeOutput) return 0;
  std::vector<const WorshipDef*> items;
  for (int row : scheduleList_->selectedRows()) {
    if (inSchedule(row)) items.push_back(&schedule_.item(static_cast<size_t>(row)));
  }
  const int added = InsertToProject(*project_, frame_->playPageView(), items, settings_.play, metrics_);
  if (added > 0) playList_.setPages(project_);
  frame_->reloadPagePane();
  return added;
}

void CPropAutoWS::onScheduleActivated(int row) {
  if (mode_.load() == kPlayModeLoop && frame_ && frame_->playPageMode() == kModeOutput) {
    frame_->showPlayMessage(kMsgStopAutomaticPlayout);
    return;
  }
  OnPlayKey(VK_MULTIPLY);
  if (row >= 0 && inSchedule(row)) PlayScheduleItem(row);
}

}  // namespace orvella
