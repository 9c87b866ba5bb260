#include "app/main_frame_ribbon.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QSettings>
#include <QStandardItemModel>
#include <QToolButton>

#include "app/application.h"
#include "app/child_frame.h"
#include "app/shell_frame.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "project/document.h"
#include "ui/font_gallery.h"
#include "ui/gallery_items.h"
#include "ui/radio_fill_color.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_group.h"
#include "ui/ribbon_icons.h"

namespace orvella {

namespace {

QSettings registryProfile() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvik"), QStringLiteral("Orvella-HD"));
}

// Which drawing each command shows; "<name>-32" and "<name>-16" in resources/icons.
std::map<int, QString> commandIconNames() {
  std::map<int, QString> names = {
      {57600, "new"},           {57601, "open"},           {57603, "save"},          {57604, "save-as"},
      {57665, "exit"},          {207, "edit-text"},        {247, "order"},           {248, "align"},
      {40050, "insert-background-style"}, {40051, "insert-picture-style"}, {777, "play-mode"},
      {1312, "switch-project"}, {57643, "undo"},           {57644, "redo"},          {57635, "cut"},
      {57634, "copy"},          {57637, "paste"},          {57636, "find"},          {208, "select"},
      {57642, "select-all"},    {244, "insert"},           {243, "insert-picture"},  {240, "insert-background"},
      {245, "insert-animation"}, {219, "colour"},          {780, "play-window"},     {781, "erase-output"},
      {757, "hardware"},        {758, "reset-board"},      {720, "start-keying"},    {740, "reset-key"},
      {57664, "about"},         {40082, "options"},        {1500, "bring-to-front"}, {1501, "send-to-back"},
      {1502, "bring-forward"},  {1503, "send-backward"},   {500, "align-right"},     {501, "align-left"},
      {502, "align-top"},       {503, "align-bottom"},     {504, "align-centre"},    {505, "align-hcentre"},
      {506, "align-vcentre"},   {507, "align-left"},       {508, "align-right"},     {509, "align-top"},
      {510, "align-bottom"},
  };
  for (int id : {40046, 40047, 40052, 40035, 40040, 40048, 40049}) names[id] = "add-style";
  for (int id : {40045, 40043, 40038, 40036, 40041}) names[id] = "delete-style";
  return names;
}

GalleryLook look(QSize item, QMargins margins, QSize inRibbon, QSize popup) {
  GalleryLook l;
  l.itemSize = item;
  l.itemMargins = margins;
  l.inRibbonSize = inRibbon;
  l.popupSize = popup;
  return l;
}

// The list's choices, none of them cut: the given widths were set for a smaller face, so a
// choice may need more in this interface's face.
void addItems(QComboBox* combo, std::initializer_list<int> ids) {
  for (int id : ids) combo->addItem(loadString(id));
  combo->setFixedWidth(std::max(combo->minimumWidth(), combo->sizeHint().width()));
}

// Stands in for a layer button until the real control is supplied.
QWidget* placeholder(int id) {
  auto* w = new QFrame;
  w->setFrameShape(QFrame::StyledPanel);
  w->setObjectName(QStringLiteral("command%1").arg(id));
  w->setFixedSize(50, 20);
  w->setToolTip(loadString(id));
  return w;
}

// The popups' entries; a popup opens while one of them is enabled.
const std::map<int, std::vector<int>>& popupEntries() {
  static const std::map<int, std::vector<int>> entries{
      {247, {1500, 1501, 1502, 1503}},
      {248, {504, 507, 508, 509, 510, 505, 506, 501, 500, 502, 503}},
      {244, {243, 240, 242, 245, 246}},
  };
  return entries;
}

}  // namespace

RibbonContents::RibbonContents(ShellFrame& frame) : frame_(frame) {}

RibbonContents::~RibbonContents() = default;

void RibbonContents::CreateGalleries() {
  setCommandIconNames(commandIconNames());
  QSettings profile = registryProfile();
  fonts_ = std::make_unique<FontGallery>(installedFonts(), readRecentFonts(profile));
  sizes_ = makeFontSizeModel(&owner_);
  shapes_ = makeShapeModel(&owner_);
  palette_ = makePaletteModel(&owner_);
  transitions_ = makeTransitionModel(&owner_);
  FontGallery* fonts = fonts_.get();
  symbols_ = new SymbolModel(symbolCategories([fonts](const QString& face) { return fonts->isInstalled(face); }), &owner_);
}

void RibbonContents::SaveRecentFonts() {
  if (!fonts_) return;
  QSettings profile = registryProfile();
  fonts_->SaveRecentFonts(profile);
}

bool RibbonContents::isTabVisible(int tab) const {
  if (tab == kRunTab) return frame_.activeChild() != nullptr;
  return mainFrameMode() == kModeEdit;
}

RibbonBar* RibbonContents::CreateRibbon(QWidget* parent) {
  ribbon_ = new RibbonBar(parent);
  ribbon_->setFontSource(fonts_.get());
  for (int id : {57600, 57601, 57603, 57604}) ribbon_->addApplicationCommand(id);
  ribbon_->addApplicationFootCommand(40082);
  ribbon_->addApplicationFootCommand(57665);
  for (int id : {57600, 57603, 57643, 57644}) ribbon_->addQuickAccessCommand(id);
  for (int id : kTabCommands) ribbon_->addTab(id);
  ribbon_->setAboutCommand(57664);
  buildHome();
  buildOtherTabs();
  ribbon_->setKeyTip(57635, QStringLiteral("X"));
  ribbon_->setKeyTip(57634, QStringLiteral("C"));
  ribbon_->setKeyTip(57637, QStringLiteral("V"));
  ribbon_->setTabVisibility([this](int tab) { return isTabVisible(tab); });
  return ribbon_;
}

void RibbonContents::buildHome() {
  RibbonBar& r = *ribbon_;
  RibbonGroup* tool = r.addGroup(0, 4000);
  RibbonCombo* face = tool->addCombo(202, 120, true, false);
  face->setModel(fonts_->model());
  face->setItemDelegate(new FontListDelegate(face));
  face->setPopupSize(290, 700);
  face->setCurrentIndex(-1);
  tool->shareRow();
  RibbonCombo* size = tool->addCombo(203, 45, true, false);
  size->setModel(sizes_);
  // Only the face completes as it is typed: "13" would become the listed 130.
  size->setCompleter(nullptr);
  size->setPopupSize(42, 272);
  size->setCurrentIndex(-1);
  addItems(tool->addCombo(736, 100, false), {7000, 7001, 7002});
  tool->breakColumn();
  tool->addSmallButton(57635);
  tool->addSmallButton(57634);
  tool->addSmallButton(57637);

  RibbonGroup* draw = r.addGroup(0, 4004);
  draw->addGallery(2004, look({20, 20}, {5, 5, 5, 5}, {100, 60}, {150, 120}))->setModel(shapes_);
  draw->addLargeButton(207, true);
  draw->addPopup(247, popupEntries().at(247), true);
  draw->addPopup(248, popupEntries().at(248), true);

  RibbonGroup* edit = r.addGroup(0, 4001);
  edit->addPopup(244, popupEntries().at(244), false);
  edit->addSmallButton(57636);
  edit->addPopup(208, {57642}, false, true)->setCheckable(true);

  RibbonGroup* fill = r.addGroup(0, 4003);
  // The layer buttons two by two, the colour choice under them.
  for (int id : {260, 261, 262, 263}) {
    QWidget* button = factory_ ? factory_(id) : nullptr;
    if (id == 261 || id == 263) fill->shareRow();
    fill->addCustom(id, button ? button : placeholder(id));
  }
  fill->addSmallButton(219);
  fill->breakColumn();
  addItems(fill->addCombo(737, 66, false), {7005, 7006, 7031});
  addItems(fill->addCombo(738, 50, false), {7032, 7033});
  fill->addEdit(218, 60);

  RibbonGroup* rgb = r.addGroup(0, 4032);
  for (int id : {802, 803, 804}) rgb->addEdit(id, 63);

  RibbonGroup* palette = r.addGroup(0, 4005);
  GalleryLook paletteLook = look({17, 17}, {5, 5, 5, 5}, {225, 65}, {200, 100});
  paletteLook.painter = paintPaletteItem;
  palette->addGallery(2103, paletteLook)->setModel(palette_);

  RibbonGroup* edge = r.addGroup(0, 4007);
  for (int id : {225, 227, 226}) edge->addEdit(id, 55);
  RibbonGroup* shadow = r.addGroup(0, 4008);
  for (int id : {232, 233, 234}) shadow->addEdit(id, 55);

  RibbonGroup* play = r.addGroup(0, 4029);
  play->addCheckBox(780);
  play->addSmallButton(781);
  RibbonGroup* hardware = r.addGroup(0, 4038);
  hardware->addSmallButton(757);
  hardware->addSmallButton(758);
}

void RibbonContents::buildOtherTabs() {
  RibbonBar& r = *ribbon_;
  const GalleryLook styles = look({96, 54}, {0, 1, 0, 1}, {600, 60}, {168, 110});

  RibbonGroup* textStyle = r.addGroup(1, 4018);
  textStyle->addGallery(40044, styles)->setPopupCommands({40046, 40045});
  RibbonGroup* symbol = r.addGroup(1, 4039);
  symbol->addGallery(2104, look({22, 22}, {0, 1, 0, 1}, {360, 60}, {540, 400}))->setModel(symbols_);
  RibbonGroup* attributes = r.addGroup(1, 4016);
  for (int id : {723, 724, 725}) attributes->addEdit(id, 100);
  attributes->addEdit(726, 90);

  r.addGroup(2, 4020)->addGallery(40042, styles)->setPopupCommands({40047, 40043});

  RibbonGroup* picture = r.addGroup(3, 4013);
  picture->addGallery(40039, styles)->setPopupCommands({40040, 40048, 40041});
  picture->addLargeButton(40051);
  RibbonGroup* pictureAttributes = r.addGroup(3, 4015);
  pictureAttributes->addSmallButton(720, true);
  pictureAttributes->addSmallButton(740);
  pictureAttributes->addEdit(722, 100);

  RibbonGroup* background = r.addGroup(4, 4014);
  background->addGallery(40034, styles)->setPopupCommands({40035, 40049, 40036});
  background->addLargeButton(40050);

  r.addGroup(5, 4021)->addGallery(40037, styles)->setPopupCommands({40052, 40038});

  RibbonGroup* in = r.addGroup(6, 4023);
  in->addEdit(760, 90);
  in->addSlider(768, 1, 10, 100);
  in->addCheckBox(764);
  in->addEdit(762, 90);
  in->addSlider(770, 0, 600, 100);
  RibbonGroup* out = r.addGroup(6, 4024);
  out->addEdit(761, 90);
  out->addSlider(769, 1, 10, 100);
  out->addCheckBox(765);
  out->addEdit(763, 90);
  out->addSlider(771, 0, 600, 100);
  out->addCheckBox(800);
  RibbonGroup* effect = r.addGroup(6, 4034);
  effect->addGallery(8107, look({54, 54}, {0, 2, 0, 2}, {300, 60}, {900, 270}))->setModel(transitions_);
  RibbonGroup* scroll = r.addGroup(6, 4030);
  scroll->addEdit(782, 90);
  scroll->addEdit(783, 90);
  RibbonGroup* run = r.addGroup(6, 4026);
  run->addLargeButton(777, true);
  run->addDynamicPopup(1312, true, [this] {
    std::vector<std::pair<int, QString>> entries;
    const std::vector<CChildFrame*>& children = frame_.children();
    for (size_t i = 0; i < children.size(); ++i)
      entries.emplace_back(kSwitchProjectList + static_cast<int>(i),
                           QStringLiteral("&%1 %2").arg(i + 1).arg(children[i]->document()->GetTitle()));
    return entries;
  });
}

bool RibbonContents::onCommand(int id) {
  for (int tab = 0; tab < static_cast<int>(std::size(kTabCommands)); ++tab) {
    if (id != kTabCommands[tab]) continue;
    // Tab keys act in edit mode only.
    if (mainFrameMode() == kModeEdit && ribbon_ && ribbon_->selectedTab() != tab) ribbon_->selectTab(tab);
    return true;
  }
  const int child = id - kSwitchProjectList;
  if (child >= 0 && child < static_cast<int>(frame_.children().size())) {
    // Rebinding the play list while playing could leave the engine with stale indexes.
    if (mainFrameMode() == kModeEdit) frame_.activateChild(frame_.children()[static_cast<size_t>(child)]);
    return true;
  }
  if (id == 57665) {
    frame_.dialogParent()->close();
    return true;
  }
  return false;
}

bool RibbonContents::onUpdate(int id, CommandState* state) {
  for (int command : kTabCommands) {
    if (id == command) {
      state->enabled = true;
      return true;
    }
  }
  const int child = id - kSwitchProjectList;
  if (id == 1312 || (child >= 0 && child < static_cast<int>(frame_.children().size()))) {
    state->enabled = mainFrameMode() == kModeEdit && !frame_.children().empty();
    state->checked = child >= 0 && frame_.children()[static_cast<size_t>(child)] == frame_.activeChild();
    return true;
  }
  if (id == 57665) {
    state->enabled = true;
    return true;
  }
  if (const auto popup = popupEntries().find(id); popup != popupEntries().end()) {
    state->enabled = std::any_of(popup->second.begin(), popup->second.end(),
                                 [this](int entry) { return frame_.router().state(entry).enabled; });
    return true;
  }
  return false;
}

}  // namespace orvella
