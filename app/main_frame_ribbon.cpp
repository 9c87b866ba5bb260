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
#include "platform/user_profile.h"
#include "project/document.h"
#include "resources/string_ids.h"
#include "ui/font_gallery.h"
#include "ui/gallery_items.h"
#include "ui/radio_fill_color.h"
#include "ui/ribbon_bar.h"
#include "ui/ribbon_controls.h"
#include "ui/ribbon_group.h"
#include "ui/ribbon_icons.h"

namespace orvella {

namespace {

// Which drawing each command shows; "<name>-32" and "<name>-16" in resources/icons.
std::map<int, QString> commandIconNames() {
  std::map<int, QString> names = {
      {kCmdNewProject, "new"}, {kCmdOpenProject, "open"}, {kCmdSave, "save"}, {kCmdSaveAs, "save-as"},
      {kCmdExit, "exit"}, {kCmdEditText, "edit-text"}, {kCmdChangeOrder, "order"},
      {kCmdAlignObjects, "align"}, {kCmdBackgroundStyle, "insert-background-style"},
      {kCmdPictureStyle, "insert-picture-style"}, {kCmdPlayMode, "play-mode"},
      {kCmdSwitchProject, "switch-project"}, {kCmdUndo, "undo"}, {kCmdRedo, "redo"}, {kCmdCut, "cut"},
      {kCmdCopy, "copy"}, {kCmdPaste, "paste"}, {kCmdFind, "find"}, {kCmdSelect, "select"},
      {kCmdSelectAll, "select-all"}, {kCmdInsertObjects, "insert"}, {kCmdInsertPicture, "insert-picture"},
      {kCmdInsertBackground, "insert-background"}, {kCmdInsertAnimation, "insert-animation"},
      {kCmdColorSelection, "colour"}, {kCmdPlayWindow, "play-window"}, {kCmdEraseOutput, "erase-output"},
      {kCmdHardwareConfiguration, "hardware"}, {kCmdResetBoard, "reset-board"},
      {kCmdStartKeying, "start-keying"}, {kCmdResetKey, "reset-key"}, {kCmdAbout, "about"},
      {kCmdOptions, "options"}, {kCmdBringToFront, "bring-to-front"}, {kCmdSendToBack, "send-to-back"},
      {kCmdBringForward, "bring-forward"}, {kCmdBringBackward, "send-backward"},
      {kCmdAlignRight, "align-right"}, {kCmdAlignLeft, "align-left"}, {kCmdAlignTop, "align-top"},
      {kCmdAlignBottom, "align-bottom"}, {kCmdAlignCentre, "align-centre"},
      {kCmdAlignHorizontalCentre, "align-hcentre"}, {kCmdAlignVerticalCentre, "align-vcentre"},
      {kCmdAlignSafeLeft, "align-left"}, {kCmdAlignSafeRight, "align-right"}, {kCmdAlignSafeTop, "align-top"},
      {kCmdAlignSafeBottom, "align-bottom"},
  };
  for (int id : {kCmdAddTextStyle, kCmdAddShapeStyle, kCmdAddColorStyle, kCmdAddBackPicFiles, kCmdAddPictureFiles,
                 kCmdAddPictureFromPage, kCmdAddBackPicFromPage})
    names[id] = "add-style";
  for (int id : {kCmdDeleteTextStyle, kCmdDeleteShapeStyle, kCmdDeleteColorStyle, kCmdDeleteBackPic, kCmdDeletePicture})
    names[id] = "delete-style";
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
      {kCmdChangeOrder, {kCmdBringToFront, kCmdSendToBack, kCmdBringForward, kCmdBringBackward}},
      {kCmdAlignObjects,
       {kCmdAlignCentre, kCmdAlignSafeLeft, kCmdAlignSafeRight, kCmdAlignSafeTop, kCmdAlignSafeBottom,
        kCmdAlignHorizontalCentre, kCmdAlignVerticalCentre, kCmdAlignLeft, kCmdAlignRight, kCmdAlignTop,
        kCmdAlignBottom}},
      {kCmdInsertObjects,
       {kCmdInsertPicture, kCmdInsertBackground, kCmdBackgroundToAllPages, kCmdInsertAnimation, kCmdInsertTimer}},
  };
  return entries;
}

}  // namespace

RibbonContents::RibbonContents(ShellFrame& frame) : frame_(frame) {}

RibbonContents::~RibbonContents() = default;

void RibbonContents::CreateGalleries() {
  setCommandIconNames(commandIconNames());
  const std::unique_ptr<QSettings> profile = openUserProfile();
  fonts_ = std::make_unique<FontGallery>(installedFonts(), readRecentFonts(*profile));
  sizes_ = makeFontSizeModel(&owner_);
  shapes_ = makeShapeModel(&owner_);
  palette_ = makePaletteModel(&owner_);
  transitions_ = makeTransitionModel(&owner_);
  FontGallery* fonts = fonts_.get();
  symbols_ = new SymbolModel(symbolCategories([fonts](const QString& face) { return fonts->isInstalled(face); }), &owner_);
}

void RibbonContents::SaveRecentFonts() {
  if (!fonts_) return;
  const std::unique_ptr<QSettings> profile = openUserProfile();
  fonts_->SaveRecentFonts(*profile);
}

bool RibbonContents::isTabVisible(int tab) const {
  if (tab == kRunTab) return frame_.activeChild() != nullptr;
  return mainFrameMode() == kModeEdit;
}

RibbonBar* RibbonContents::CreateRibbon(QWidget* parent) {
  ribbon_ = new RibbonBar(parent);
  ribbon_->setFontSource(fonts_.get());
  for (int id : {kCmdNewProject, kCmdOpenProject, kCmdSave, kCmdSaveAs}) ribbon_->addApplicationCommand(id);
  ribbon_->addApplicationFootCommand(kCmdOptions);
  ribbon_->addApplicationFootCommand(kCmdExit);
  for (int id : {kCmdNewProject, kCmdSave, kCmdUndo, kCmdRedo}) ribbon_->addQuickAccessCommand(id);
  for (int id : kTabCommands) ribbon_->addTab(id);
  ribbon_->setAboutCommand(kCmdAbout);
  buildHome();
  buildOtherTabs();
  ribbon_->setKeyTip(kCmdCut, QStringLiteral("X"));
  ribbon_->setKeyTip(kCmdCopy, QStringLiteral("C"));
  ribbon_->setKeyTip(kCmdPaste, QStringLiteral("V"));
  ribbon_->setTabVisibility([this](int tab) { return isTabVisible(tab); });
  return ribbon_;
}

void RibbonContents::buildHome() {
  RibbonBar& r = *ribbon_;
  RibbonGroup* tool = r.addGroup(0, kStrGroupTool);
  RibbonCombo* face = tool->addCombo(kCmdFontFace, 120, true, false);
  face->setModel(fonts_->model());
  face->setItemDelegate(new FontListDelegate(face));
  face->setPopupSize(290, 700);
  face->setCurrentIndex(-1);
  tool->shareRow();
  RibbonCombo* size = tool->addCombo(kCmdFontSize, 45, true, false);
  size->setModel(sizes_);
  // Only the face completes as it is typed: "13" would become the listed 130.
  size->setCompleter(nullptr);
  size->setPopupSize(42, 272);
  size->setCurrentIndex(-1);
  addItems(tool->addCombo(kCmdPageType, 100, false), {kStrPageTypeCut, kStrPageTypeRoll, kStrPageTypeCrawl});
  tool->breakColumn();
  tool->addSmallButton(kCmdCut);
  tool->addSmallButton(kCmdCopy);
  tool->addSmallButton(kCmdPaste);

  RibbonGroup* draw = r.addGroup(0, kStrGroupDraw);
  draw->addGallery(kCmdInsertShapeGallery, look({20, 20}, {5, 5, 5, 5}, {100, 60}, {150, 120}))->setModel(shapes_);
  draw->addLargeButton(kCmdEditText, true);
  draw->addPopup(kCmdChangeOrder, popupEntries().at(kCmdChangeOrder), true);
  draw->addPopup(kCmdAlignObjects, popupEntries().at(kCmdAlignObjects), true);

  RibbonGroup* edit = r.addGroup(0, kStrGroupEdit);
  edit->addPopup(kCmdInsertObjects, popupEntries().at(kCmdInsertObjects), false);
  edit->addSmallButton(kCmdFind);
  edit->addPopup(kCmdSelect, {kCmdSelectAll}, false, true)->setCheckable(true);

  RibbonGroup* fill = r.addGroup(0, kStrGroupFill);
  // The layer buttons two by two, the colour choice under them.
  for (int id : {kCmdFillLayer, kCmdEdgeLayer, kCmdOutlineLayer, kCmdShadowLayer}) {
    QWidget* button = factory_ ? factory_(id) : nullptr;
    if (id == kCmdEdgeLayer || id == kCmdShadowLayer) fill->shareRow();
    fill->addCustom(id, button ? button : placeholder(id));
  }
  fill->addSmallButton(kCmdColorSelection);
  fill->breakColumn();
  addItems(fill->addCombo(kCmdFillType, 66, false), {kStrSolidColor, kStrGradient, kStrTexture});
  addItems(fill->addCombo(kCmdShadowType, 50, false), {kStrShadowDrop, kStrShadowDrag});
  fill->addEdit(kCmdAlpha, 60);

  RibbonGroup* rgb = r.addGroup(0, kStrGroupRgb);
  for (int id : {kCmdRed, kCmdGreen, kCmdBlue}) rgb->addEdit(id, 63);

  RibbonGroup* palette = r.addGroup(0, kStrGroupPalette);
  GalleryLook paletteLook = look({17, 17}, {5, 5, 5, 5}, {225, 65}, {200, 100});
  paletteLook.painter = paintPaletteItem;
  palette->addGallery(kCmdPalette, paletteLook)->setModel(palette_);

  RibbonGroup* edge = r.addGroup(0, kStrGroupEdge);
  for (int id : {kCmdEdgeSize, kCmdOutlineSize, kCmdEdgeSoftness}) edge->addEdit(id, 55);
  RibbonGroup* shadow = r.addGroup(0, kStrGroupShadow);
  for (int id : {kCmdShadowX, kCmdShadowY, kCmdShadowSoftness}) shadow->addEdit(id, 55);

  RibbonGroup* play = r.addGroup(0, kStrGroupPlay);
  play->addCheckBox(kCmdPlayWindow);
  play->addSmallButton(kCmdEraseOutput);
  RibbonGroup* hardware = r.addGroup(0, kStrGroupHardware);
  hardware->addSmallButton(kCmdHardwareConfiguration);
  hardware->addSmallButton(kCmdResetBoard);
}

void RibbonContents::buildOtherTabs() {
  RibbonBar& r = *ribbon_;
  const GalleryLook styles = look({96, 54}, {0, 1, 0, 1}, {600, 60}, {168, 110});

  RibbonGroup* textStyle = r.addGroup(1, kStrGroupTextStyle);
  textStyle->addGallery(kCmdTextGallery, styles)->setPopupCommands({kCmdAddTextStyle, kCmdDeleteTextStyle});
  RibbonGroup* symbol = r.addGroup(1, kStrGroupSymbol);
  symbol->addGallery(kCmdInsertSymbol, look({22, 22}, {0, 1, 0, 1}, {360, 60}, {540, 400}))->setModel(symbols_);
  RibbonGroup* attributes = r.addGroup(1, kStrGroupTextAttributes);
  for (int id : {kCmdCharWidth, kCmdLetterSpacing, kCmdLeading}) attributes->addEdit(id, 100);
  attributes->addEdit(kCmdShear, 90);

  r.addGroup(2, kStrGroupShapeStyle)->addGallery(kCmdShapeGallery, styles)->setPopupCommands({kCmdAddShapeStyle, kCmdDeleteShapeStyle});

  RibbonGroup* picture = r.addGroup(3, kStrGroupPictureStyle);
  picture->addGallery(kCmdPictureGallery, styles)
      ->setPopupCommands({kCmdAddPictureFiles, kCmdAddPictureFromPage, kCmdDeletePicture});
  picture->addLargeButton(kCmdPictureStyle);
  RibbonGroup* pictureAttributes = r.addGroup(3, kStrGroupPictureAttributes);
  pictureAttributes->addSmallButton(kCmdStartKeying, true);
  pictureAttributes->addSmallButton(kCmdResetKey);
  pictureAttributes->addEdit(kCmdPictureAlpha, 100);

  RibbonGroup* background = r.addGroup(4, kStrGroupBackgroundStyle);
  background->addGallery(kCmdBackPicGallery, styles)
      ->setPopupCommands({kCmdAddBackPicFiles, kCmdAddBackPicFromPage, kCmdDeleteBackPic});
  background->addLargeButton(kCmdBackgroundStyle);

  r.addGroup(5, kStrGroupColorStyle)->addGallery(kCmdColorGallery, styles)->setPopupCommands({kCmdAddColorStyle, kCmdDeleteColorStyle});

  RibbonGroup* in = r.addGroup(6, kStrGroupInEffect);
  in->addEdit(kCmdInSpeed, 90);
  in->addSlider(kCmdInSpeedList, 1, 10, 100);
  in->addCheckBox(kCmdToggleFadeIn);
  in->addEdit(kCmdHoldSeconds, 90);
  in->addSlider(kCmdHoldSecondsList, 0, 600, 100);
  RibbonGroup* out = r.addGroup(6, kStrGroupOutEffect);
  out->addEdit(kCmdOutSpeed, 90);
  out->addSlider(kCmdOutSpeedList, 1, 10, 100);
  out->addCheckBox(kCmdToggleFadeOut);
  out->addEdit(kCmdGapSeconds, 90);
  out->addSlider(kCmdGapSecondsList, 0, 600, 100);
  out->addCheckBox(kCmdToggleDiscard);
  RibbonGroup* effect = r.addGroup(6, kStrGroupEffect);
  effect->addGallery(kCmdEffectGallery, look({54, 54}, {0, 2, 0, 2}, {300, 60}, {900, 270}))->setModel(transitions_);
  RibbonGroup* scroll = r.addGroup(6, kStrGroupScroll);
  scroll->addEdit(kCmdRepeatCount, 90);
  scroll->addEdit(kCmdRollDelay, 90);
  RibbonGroup* run = r.addGroup(6, kStrGroupRun);
  run->addLargeButton(kCmdPlayMode, true);
  run->addDynamicPopup(kCmdSwitchProject, true, [this] {
    std::vector<std::pair<int, QString>> entries;
    const std::vector<CChildFrame*>& children = frame_.children();
    for (size_t i = 0; i < children.size(); ++i)
      entries.emplace_back(kCmdSwitchProjectList + static_cast<int>(i),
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
  const int child = id - kCmdSwitchProjectList;
  if (child >= 0 && child < static_cast<int>(frame_.children().size())) {
    // Rebinding the play list while playing could leave the engine with stale indexes.
    if (mainFrameMode() == kModeEdit) frame_.activateChild(frame_.children()[static_cast<size_t>(child)]);
    return true;
  }
  if (id == kCmdExit) {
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
  const int child = id - kCmdSwitchProjectList;
  if (id == kCmdSwitchProject || (child >= 0 && child < static_cast<int>(frame_.children().size()))) {
    state->enabled = mainFrameMode() == kModeEdit && !frame_.children().empty();
    state->checked = child >= 0 && frame_.children()[static_cast<size_t>(child)] == frame_.activeChild();
    return true;
  }
  if (id == kCmdExit) {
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
