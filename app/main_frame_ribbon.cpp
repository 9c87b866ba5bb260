/*
 * Builds the ribbon from the rows of the command table and answers for the commands that act on
 * the ribbon itself. CreateGalleries makes the font, size, shape, palette, transition and symbol
 * models, and has to run before CreateRibbon, whose galleries and combos show them. CreateRibbon
 * sorts the rows by tab and position, adds menus and tabs, then walks the controls group by group.
 * Later, action() and onUpdate() read the frame's list of open projects and the current mode, so
 * switching tabs by command and switching projects work in edit mode only.
 */
#include "app/main_frame_ribbon.h"

#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QFrame>
#include <QSettings>
#include <QStandardItemModel>
#include <QToolButton>

#include "app/application.h"
#include "app/child_frame.h"
#include "app/commands.h"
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

GalleryLook look(QSize item, QMargins margins, QSize inRibbon, QSize popup) {
  GalleryLook l;
  l.itemSize = item;
  l.itemMargins = margins;
  l.inRibbonSize = inRibbon;
  l.popupSize = popup;
  return l;
}

// The sizes are, in order, the item, its margins, the area in the ribbon and the popup. Only the
// palette brings its own painter. An id without a case gets the look of the style galleries, so a
// new gallery of another kind needs a case here.
GalleryLook galleryLook(int id) {
  switch (id) {
    case kCmdInsertShapeGallery: return look({20, 20}, {5, 5, 5, 5}, {100, 60}, {150, 120});
    case kCmdPalette: {
      GalleryLook palette = look({17, 17}, {5, 5, 5, 5}, {225, 65}, {200, 100});
      palette.painter = paintPaletteItem;
      return palette;
    }
    case kCmdInsertSymbol: return look({22, 22}, {0, 1, 0, 1}, {360, 60}, {540, 400});
    case kCmdEffectGallery: return look({54, 54}, {0, 2, 0, 2}, {300, 60}, {900, 270});
    default: return look({96, 54}, {0, 1, 0, 1}, {600, 60}, {168, 110});  // the style galleries
  }
}

// The fixed lists' choices as string ids.
std::vector<int> comboChoices(int id) {
  // The order here is the order of the rows in the combo: for the page type, cut is row 0, roll 1
  // and crawl 2. Reordering the ids shifts those indexes. An unknown id gives an empty combo.
  switch (id) {
    case kCmdPageType: return {kStrPageTypeCut, kStrPageTypeRoll, kStrPageTypeCrawl};
    case kCmdFillType: return {kStrSolidColor, kStrGradient, kStrTexture};
    case kCmdShadowType: return {kStrShadowDrop, kStrShadowDrag};
    default: return {};
  }
}

// The sliders' ranges: speeds, or seconds.
std::pair<int, int> sliderRange(int id) {
  return id == kCmdInSpeedList || id == kCmdOutSpeedList ? std::pair{1, 10} : std::pair{0, 600};
}

// The list's choices, none of them cut: the given widths were set for a smaller face, so a
// choice may need more in this interface's face.
void addItems(QComboBox* combo, const std::vector<int>& ids) {
  for (int id : ids) combo->addItem(loadString(id));
  // Has to follow the loop, since the size hint depends on the items. With a minimum width of 60,
  // a hint of 74 widens the combo to 74, while a hint of 50 leaves it at 60.
  combo->setFixedWidth(std::max(combo->minimumWidth(), combo->sizeHint().width()));
}

// Stands in for a layer button until the real control is supplied.
QWidget* placeholder(int id) {
  auto* w = new QFrame;
  w->setFrameShape(QFrame::StyledPanel);
  w->setObjectName(QStringLiteral("command%1").arg(id));
  w->setFixedSize(50, 20);
  w->setToolTip(commandTooltip(id));
  return w;
}

std::vector<int> entriesOf(int id) {
  const std::span<const int32_t> entries = popupEntries(id);
  return {entries.begin(), entries.end()};
}

// The rows `pick` takes, in the ribbon's order: by tab, then by position.
std::vector<const CommandInfo*> inRibbonOrder(const std::function<bool(const CommandInfo&)>& pick) {
  // These point into the command table and are not copies, so the table must stay in place while
  // they are used.
  std::vector<const CommandInfo*> rows;
  for (const CommandInfo& c : commandTable())
    if (pick(c)) rows.push_back(&c);
  // Pairs compare by tab first: tab 1, order 9 comes before tab 2, order 1. The sort is stable, so
  // rows with the same tab and order keep their order in the table.
  std::stable_sort(rows.begin(), rows.end(), [](const CommandInfo* a, const CommandInfo* b) {
    return std::pair(a->ribbon.tab, a->ribbon.order) < std::pair(b->ribbon.tab, b->ribbon.order);
  });
  return rows;
}

std::vector<const CommandInfo*> rowsIn(RibbonKind kind) {
  return inRibbonOrder([kind](const CommandInfo& c) { return c.ribbon.kind == kind; });
}

std::optional<CommandLook> lookOf(int id) {
  const CommandInfo* c = findCommand(id);
  if (!c) return std::nullopt;
  return CommandLook{captionString(*c), tooltipString(*c), c->icon ? QString::fromLatin1(c->icon) : QString()};
}

}  // namespace

RibbonContents::RibbonContents(ShellFrame& frame) : frame_(frame) {}

RibbonContents::~RibbonContents() = default;

void RibbonContents::CreateGalleries() {
  setCommandLooks(lookOf);
  const std::unique_ptr<QSettings> profile = openUserProfile();
  fonts_ = std::make_unique<FontGallery>(installedFonts(), readRecentFonts(*profile));
  sizes_ = makeFontSizeModel(&owner_);
  shapes_ = makeShapeModel(&owner_);
  palette_ = makePaletteModel(&owner_);
  transitions_ = makeTransitionModel(&owner_);
  FontGallery* fonts = fonts_.get();
  // The symbol categories ask the font gallery which faces are installed, so fonts_ has to be made
  // before this line.
  symbols_ = new SymbolModel(symbolCategories([fonts](const QString& face) { return fonts->isInstalled(face); }), &owner_);
}

void RibbonContents::SaveRecentFonts() {
  // Without CreateGalleries there is no list to save, and the profile is left alone.
  if (!fonts_) return;
  const std::unique_ptr<QSettings> profile = openUserProfile();
  fonts_->SaveRecentFonts(*profile);
}

// Run depends only on an active project, whatever the mode. The other tabs go when edit mode ends,
// which leaves Run alone during play.
bool RibbonContents::isTabVisible(int tab) const {
  if (tab == kRunTab) return frame_.activeChild() != nullptr;
  return mainFrameMode() == kModeEdit;
}

RibbonBar* RibbonContents::CreateRibbon(QWidget* parent) {
  ribbon_ = new RibbonBar(parent);
  ribbon_->setFontSource(fonts_.get());
  for (const CommandInfo* c : rowsIn(RibbonKind::kAppMenu)) ribbon_->addApplicationCommand(c->id);
  for (const CommandInfo* c : rowsIn(RibbonKind::kAppFoot)) ribbon_->addApplicationFootCommand(c->id);
  std::vector<const CommandInfo*> quick = inRibbonOrder([](const CommandInfo& c) { return c.quickAccess != 0; });
  // A non-zero quickAccess both puts a row on the bar and gives its position: a row with 1 comes
  // before a row with 2, even if its tab comes later. Equal numbers keep the ribbon's order from
  // the first sort.
  std::stable_sort(quick.begin(), quick.end(),
                   [](const CommandInfo* a, const CommandInfo* b) { return a->quickAccess < b->quickAccess; });
  for (const CommandInfo* c : quick) ribbon_->addQuickAccessCommand(c->id);
  for (const CommandInfo* c : rowsIn(RibbonKind::kTab)) ribbon_->addTab(c->id);
  for (const CommandInfo* c : rowsIn(RibbonKind::kAbout)) ribbon_->setAboutCommand(c->id);
  // The groups name their tabs by number, so the tabs are added first.
  buildGroups();
  for (const CommandInfo& c : commandTable())
    if (c.keyTip) ribbon_->setKeyTip(c.id, QString::fromLatin1(c.keyTip));
  // The callback holds `this`, so these contents must still exist whenever the bar calls it.
  ribbon_->setTabVisibility([this](int tab) { return isTabVisible(tab); });
  return ribbon_;
}

void RibbonContents::buildGroups() {
  RibbonGroup* group = nullptr;
  const RibbonPlace* last = nullptr;
  for (const CommandInfo* c : inRibbonOrder([](const CommandInfo& row) { return isRibbonControl(row.ribbon.kind); })) {
    const RibbonPlace& place = c->ribbon;
    // A group starts wherever the tab or group differs from the row before, so the rows of one
    // group must be neighbours in the sorted order. Groups A, A, B, A within a tab call addGroup
    // three times, the last time for A again. The first row always starts a group, so `group` is
    // set before its first use.
    if (!last || last->tab != place.tab || last->group != place.group)
      group = ribbon_->addGroup(place.tab, place.group);
    last = &place;
    // The flags belong to the control about to be added, so the group is told of them before
    // addControl.
    if (place.flags & kNewColumn) group->breakColumn();
    if (place.flags & kSameRow) group->shareRow();
    addControl(*group, *c);
  }
}

void RibbonContents::addControl(RibbonGroup& group, const CommandInfo& command) {
  const int id = command.id;
  const RibbonPlace& place = command.ribbon;
  const bool checkable = place.flags & kCheckable;
  switch (place.kind) {
    case RibbonKind::kLargeButton: group.addLargeButton(id, checkable); break;
    case RibbonKind::kSmallButton: group.addSmallButton(id, checkable); break;
    case RibbonKind::kCheckBox: group.addCheckBox(id); break;
    case RibbonKind::kPopup:
      group.addPopup(id, entriesOf(id), place.flags & kLarge, place.flags & kSplit)->setCheckable(checkable);
      break;
    case RibbonKind::kProjectList:
      // The entries are built from the open projects each time this is called, so they follow
      // projects being opened and closed. The first project gets id kCmdSwitchProjectList and the
      // text "&1" with its title, the second the next id and "&2". action() subtracts the same
      // base to find the project again.
      group.addDynamicPopup(id, place.flags & kLarge, [this] {
        std::vector<std::pair<int, QString>> entries;
        const std::vector<CChildFrame*>& children = frame_.children();
        for (size_t i = 0; i < children.size(); ++i)
          entries.emplace_back(kCmdSwitchProjectList + static_cast<int>(i),
                               QStringLiteral("&%1 %2").arg(i + 1).arg(children[i]->document()->GetTitle()));
        return entries;
      });
      break;
    case RibbonKind::kGallery: {
      RibbonGallery* gallery = group.addGallery(id, galleryLook(id));
      // The style galleries have no model at this point; CMainFrame::connectStyleGalleries sets
      // theirs once the ribbon exists.
      if (QAbstractItemModel* model = galleryModel(id)) gallery->setModel(model);
      if (!popupEntries(id).empty()) gallery->setPopupCommands(entriesOf(id));
      break;
    }
    case RibbonKind::kCombo: {
      RibbonCombo* combo = group.addCombo(id, place.width, place.flags & kEditable, !(place.flags & kNoCaption));
      setUpCombo(combo, id);
      break;
    }
    case RibbonKind::kEdit: group.addEdit(id, place.width); break;
    case RibbonKind::kSlider: {
      const auto [minimum, maximum] = sliderRange(id);
      group.addSlider(id, minimum, maximum, place.width);
      break;
    }
    case RibbonKind::kCustom: {
      // A factory may be unset or may return null for an id. The placeholder then fills the place.
      QWidget* widget = factory_ ? factory_(id) : nullptr;
      group.addCustom(id, widget ? widget : placeholder(id));
      break;
    }
    default: break;
  }
}

QAbstractItemModel* RibbonContents::galleryModel(int id) const {
  switch (id) {
    case kCmdInsertShapeGallery: return shapes_;
    case kCmdPalette: return palette_;
    case kCmdInsertSymbol: return symbols_;
    case kCmdEffectGallery: return transitions_;
    default: return nullptr;  // the style galleries take the style library's models
  }
}

void RibbonContents::setUpCombo(RibbonCombo* combo, int id) {
  if (id == kCmdFontFace) {
    combo->setModel(fonts_->model());
    combo->setItemDelegate(new FontListDelegate(combo));
    combo->setPopupSize(290, 700);
    // Setting a model makes a combo select its first row. Index -1 leaves it blank, so it does not
    // show a face nobody chose.
    combo->setCurrentIndex(-1);
  } else if (id == kCmdFontSize) {
    combo->setModel(sizes_);
    // Only the face completes as it is typed: "13" would become the listed 130.
    combo->setCompleter(nullptr);
    combo->setPopupSize(42, 272);
    combo->setCurrentIndex(-1);
    // The arrow and frame take more room here than the width was made for: three digits must show.
    combo->setFixedWidth(std::max(combo->width(), combo->sizeHint().width()));
  } else {
    addItems(combo, comboChoices(id));
  }
}

// The tabs, Exit, the project list and one entry per open project.
CommandTarget::Action RibbonContents::action(int id) {
  if (const CommandInfo* c = findCommand(id); c && c->ribbon.kind == RibbonKind::kTab) {
    return [this, tab = c->ribbon.tab] {
      // Tab keys act in edit mode only.
      if (mainFrameMode() == kModeEdit && ribbon_ && ribbon_->selectedTab() != tab) ribbon_->selectTab(tab);
      return true;
    };
  }
  // With three open projects the offsets 0 to 2 are taken here; offset 3 or a negative one falls
  // through to the checks below.
  const int child = id - kCmdSwitchProjectList;
  if (child >= 0 && child < static_cast<int>(frame_.children().size())) {
    // The range is checked again when the action runs, because projects may have closed since it
    // was made: offset 2 was valid with three projects but does nothing with two.
    return [this, child] {
      // Rebinding the play list while playing could leave the engine with stale indexes.
      if (mainFrameMode() == kModeEdit && child < static_cast<int>(frame_.children().size()))
        frame_.activateChild(frame_.children()[static_cast<size_t>(child)]);
      return true;
    };
  }
  if (id == kCmdExit) {
    return [this] {
      frame_.dialogParent()->close();
      return true;
    };
  }
  // The project list's button opens its entries; it runs nothing itself.
  if (id == kCmdSwitchProject) return [] { return false; };
  return {};
}

bool RibbonContents::onUpdate(int id, CommandState* state) {
  // The tabs and Exit are always enabled; the router does not ask.
  if (id == kCmdExit || !handles(id)) return id == kCmdExit;
  // Claims the id without changing the state it was given.
  if (const CommandInfo* c = findCommand(id); c && c->ribbon.kind == RibbonKind::kTab) return true;
  const int child = id - kCmdSwitchProjectList;
  if (id == kCmdSwitchProject || (child >= 0 && child < static_cast<int>(frame_.children().size()))) {
    // Follows the same mode rule as the action, so an entry is not offered when choosing it would
    // do nothing.
    state->enabled = mainFrameMode() == kModeEdit && !frame_.children().empty();
    state->checked = child >= 0 && frame_.children()[static_cast<size_t>(child)] == frame_.activeChild();
    return true;
  }
  return false;
}

}  // namespace orvella
