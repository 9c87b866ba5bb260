#include "ui/ribbon_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "ui/ribbon_controls.h"
#include "ui/ribbon_gallery.h"
#include "ui/ribbon_group.h"

namespace orvella {
namespace {

// The window around the ribbon: keys the ribbon's fields let through arrive here.
class Window : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// A picture gallery whose model counts which pictures were asked.
class CountingModel : public QAbstractListModel {
 public:
  explicit CountingModel(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DecorationRole) {
      asked.insert(index.row());
      QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::red);
      return image;
    }
    if (role == Qt::UserRole) return 1000 + index.row();
    if (role == Qt::DisplayRole) return QString::number(index.row());
    return {};
  }
  mutable std::set<int> asked;

 private:
  int rows_;
};

class RibbonBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1200, 300);
    bar = new RibbonBar(&window);
    bar->setGeometry(0, 0, 1200, 140);
    bar->setRunner([this](int id) { ran.push_back(id); });
    bar->setStateQuery([this](int id) {
      const auto it = states.find(id);
      return it == states.end() ? RibbonState{} : it->second;
    });
    bar->addTab(5000);
    bar->addTab(5001);
    RibbonGroup* group = bar->addGroup(0, 4000);
    group->addEdit(218, 60);
    combo = group->addCombo(736, 100, false);
    combo->addItems({"a", "b", "c"});
    sizes = group->addCombo(203, 45, true, false);
    sizes->addItems({"8", "9", "10"});
    group->addSlider(768, 1, 10, 100);
    copy = group->addSmallButton(57634);
    group->addCheckBox(780);
    GalleryLook look;
    look.itemSize = {20, 20};
    look.inRibbonSize = {200, 60};
    look.popupSize = {150, 120};
    gallery = group->addGallery(2103, look);
    palette.setColumnCount(1);
    for (int i = 0; i < 30; ++i) {
      auto* item = new QStandardItem(QString::number(i));
      item->setData(100 + i, Qt::UserRole);
      palette.appendRow(item);
    }
    gallery->setModel(&palette);
    gallery->setPopupCommands({40046, 40045});
    bar->setKeyTip(57634, "C");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->updateStates();
  }

  QWidget* field(int id) { return bar->control(id); }
  void focus(QWidget* w) {
    window.activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }

  Window window;
  RibbonBar* bar = nullptr;
  RibbonCombo* combo = nullptr;
  RibbonCombo* sizes = nullptr;
  QToolButton* copy = nullptr;
  RibbonGallery* gallery = nullptr;
  QStandardItemModel palette;
  std::map<int, RibbonState> states;
  std::vector<int> ran;
};

TEST_F(RibbonBarTest, ShowingValuesFiresNoCommand) {
  bar->showFieldText(218, "12");
  bar->showFieldIndex(736, 2);
  bar->showFieldText(203, "10");
  bar->showFieldIndex(768, 7);
  bar->showFieldIndex(2103, 3);
  states[780].checked = true;
  bar->updateStates();
  QApplication::processEvents();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(bar->fieldText(218), "12");
  EXPECT_EQ(bar->fieldIndex(736), 2);
  EXPECT_EQ(bar->fieldText(203), "10");
  EXPECT_EQ(bar->fieldIndex(768), 7);
  EXPECT_EQ(bar->fieldIndex(2103), 3);
  EXPECT_EQ(bar->chosenItemValue(2103), 103);
  EXPECT_TRUE(static_cast<QCheckBox*>(field(780))->isChecked());
  // Leaving a field that only showed a value is no entry either.
  focus(field(218));
  focus(copy);
  EXPECT_TRUE(ran.empty());
}

TEST_F(RibbonBarTest, AnEntryFiresItsCommandOnce) {
  const struct {
    const char* name;
    int id;
    std::function<void()> enter;
  } entries[] = {
      {"edit, Enter", 218, [&] { focus(field(218)); QTest::keyClicks(field(218), "34"); QTest::keyClick(field(218), Qt::Key_Return); focus(copy); }},
      {"edit, left changed", 218, [&] { focus(field(218)); QTest::keyClicks(field(218), "5"); focus(copy); }},
      {"list choice", 736, [&] { focus(combo); QTest::keyClick(combo, Qt::Key_Down); }},
      // Keys reach the combo, which has the focus for its field, as the keyboard sends them.
      {"typed size, Enter", 203, [&] { focus(sizes); QTest::keyClicks(sizes, "48"); QTest::keyClick(sizes, Qt::Key_Return); focus(copy); }},
      {"size beside the list, Enter", 203, [&] { focus(sizes); sizes->lineEdit()->selectAll(); QTest::keyClicks(sizes, "13"); QTest::keyClick(sizes, Qt::Key_Return); focus(copy); }},
      {"size past the list, Enter", 203, [&] { focus(sizes); sizes->lineEdit()->selectAll(); QTest::keyClicks(sizes, "850"); QTest::keyClick(sizes, Qt::Key_Return); focus(copy); }},
      {"slider moved", 768, [&] { focus(field(768)); QTest::keyClick(field(768), Qt::Key_Right); }},
      {"gallery item clicked", 2103, [&] {
         GalleryView* view = gallery->view();
         QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(1).center());
       }},
  };
  for (const auto& e : entries) {
    ran.clear();
    e.enter();
    QApplication::processEvents();
    EXPECT_EQ(ran, std::vector<int>{e.id}) << e.name;
  }
  EXPECT_EQ(bar->fieldIndex(2103), 1);
}

TEST_F(RibbonBarTest, ADisabledControlNeverRuns) {
  states[57634].enabled = false;
  states[2103].enabled = false;
  states[218].enabled = false;
  bar->updateStates();
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(gallery->isEnabled());
  EXPECT_FALSE(field(218)->isEnabled());
  QTest::mouseClick(copy, Qt::LeftButton);
  QTest::mouseClick(gallery->view()->viewport(), Qt::LeftButton, {}, gallery->view()->visualRect(0).center());
  EXPECT_EQ(gallery->openPopup(), nullptr);
  EXPECT_TRUE(ran.empty());

  // Disabled after the last sweep: the click asks again and does not run.
  states[57634].enabled = true;
  bar->updateStates();
  states[57634].enabled = false;
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(copy->isEnabled()) << "the refusal brings the control up to date";
}

TEST_F(RibbonBarTest, DoubleClickOnTheSelectedTabMinimisesAndRestores) {
  QTabBar* tabs = bar->tabBar();
  ASSERT_EQ(tabs->currentIndex(), 0);
  const QPoint second = tabs->tabRect(1).center();
  // A double click as the window system delivers it: press, release, then the double click.
  auto doubleClick = [&] {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, second);
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, second);
  };
  doubleClick();
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_FALSE(bar->isMinimised()) << "the first click only selected the tab";
  doubleClick();
  EXPECT_TRUE(bar->isMinimised());
  doubleClick();
  EXPECT_FALSE(bar->isMinimised());
}

// While minimised, a click on a tab shows its panel over the window below the tab row; its
// commands run from there, and the pop-up goes with a command, with Escape, with a click
// elsewhere or with a second click on the tab, leaving the ribbon minimised.
TEST_F(RibbonBarTest, AClickOnATabOfTheMinimisedRibbonPopsUpItsPanel) {
  states[57634].enabled = true;
  states[203].enabled = true;
  bar->updateStates();
  bar->setMinimised(true);
  QTabBar* tabs = bar->tabBar();
  const QPoint home = tabs->tabRect(0).center();
  ASSERT_FALSE(copy->isVisible());
  struct Case {
    const char* name;
    std::function<void(QWidget& popup)> close;
    std::vector<int> ran;
  };
  const Case cases[] = {
      {"a button", [&](QWidget&) { QTest::mouseClick(copy, Qt::LeftButton); }, {57634}},
      {"a size typed, Enter",
       [&](QWidget&) {
         sizes->lineEdit()->selectAll();
         QTest::keyClicks(sizes, "48");
         QTest::keyClick(sizes, Qt::Key_Return);
       },
       {203}},
      {"Escape", [](QWidget& popup) { QTest::keyClick(&popup, Qt::Key_Escape); }, {}},
      {"a click elsewhere",
       [](QWidget& popup) { QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(popup.width() / 2, popup.height() + 40)); },
       {}},
      {"the tab again", [&](QWidget&) { QTest::mouseClick(tabs, Qt::LeftButton, {}, home); }, {}},
      // The pop-up holds the mouse: a press on the tab row reaches it first.
      {"the tab again, through the pop-up",
       [&](QWidget& popup) {
         QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.mapFromGlobal(tabs->mapToGlobal(home)));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, home);
    ASSERT_TRUE(copy->isVisible()) << "the panel shows";
    QWidget* popup = copy->window();
    ASSERT_NE(popup, &window);
    EXPECT_EQ(popup->windowType(), Qt::Popup);
    EXPECT_EQ(popup->geometry().topLeft(), bar->mapToGlobal(QPoint(0, bar->height())));
    EXPECT_EQ(popup->width(), bar->width());
    c.close(*popup);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(ran, c.ran);
    EXPECT_TRUE(bar->isMinimised());
    EXPECT_EQ(copy->window(), &window) << "the panels are back in the ribbon";
    EXPECT_FALSE(copy->isVisible());
  }

  // Another tab's click while the pop-up shows switches to its panel.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, home);
  QWidget* popup = copy->window();
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(tabs->mapToGlobal(tabs->tabRect(1).center())));
  EXPECT_TRUE(bar->isPanelPoppedUp());
  EXPECT_EQ(bar->selectedTab(), 1);
  EXPECT_FALSE(copy->isVisible()) << "the Home panel gave way";
  // A double click on the shown tab, as the window system delivers it to the pop-up (press,
  // release, double click), restores the ribbon with its panels in place.
  const QPoint onText = popup->mapFromGlobal(tabs->mapToGlobal(tabs->tabRect(1).center()));
  QTest::mouseClick(popup, Qt::LeftButton, {}, onText);
  QTest::mouseDClick(popup, Qt::LeftButton, {}, onText);
  EXPECT_FALSE(bar->isMinimised());
  EXPECT_FALSE(bar->isPanelPoppedUp());
  bar->selectTab(0);
  EXPECT_TRUE(copy->isVisible());
  EXPECT_EQ(copy->window(), &window);
}

// The window system reports no double click when the first press went to the pop-up, which it
// closed, and the second to the tab row: two quick presses on the shown tab still restore the
// ribbon, two slow ones close the pop-up and show it again.
TEST_F(RibbonBarTest, TwoQuickPressesOnTheTabAcrossThePopUpRestoreTheRibbon) {
  QTabBar* tabs = bar->tabBar();
  const QPoint home = tabs->tabRect(0).center();
  const auto click = [](QWidget* to, QPoint at, uint64_t time) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      event.setTimestamp(time);
      QApplication::sendEvent(to, &event);
    }
  };
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick" : "slow");
    bar->setMinimised(true);
    click(tabs, home, 1000);
    ASSERT_TRUE(bar->isPanelPoppedUp());
    QWidget* popup = copy->window();
    click(popup, popup->mapFromGlobal(tabs->mapToGlobal(home)), 5000);
    EXPECT_FALSE(bar->isPanelPoppedUp());
    click(tabs, home, 5000 + (quick ? interval / 2 : interval * 2));
    EXPECT_EQ(bar->isMinimised(), !quick);
    EXPECT_EQ(bar->isPanelPoppedUp(), !quick);
    bar->closePanelPopup();
  }
}

TEST_F(RibbonBarTest, AHiddenTabGivesUpTheSelection) {
  bool homeVisible = true;
  bar->setTabVisibility([&](int tab) { return tab != 0 || homeVisible; });
  bar->updateStates();
  EXPECT_EQ(bar->selectedTab(), 0);
  homeVisible = false;
  bar->updateStates();
  EXPECT_FALSE(bar->isTabVisible(0));
  EXPECT_EQ(bar->selectedTab(), 1);
  bar->selectTab(0);
  EXPECT_EQ(bar->selectedTab(), 1) << "a hidden tab cannot be selected";
}

TEST_F(RibbonBarTest, AltShowsTheKeyTipsAndATipsLetterRunsItsCommand) {
  focus(field(218));
  QTest::keyPress(field(218), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(field(218), Qt::Key_Alt, Qt::NoModifier);
  ASSERT_TRUE(bar->keyTipsShown());
  auto* tip = bar->findChild<QLabel*>("keyTip57634");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), "C");
  QTest::keyClick(field(218), Qt::Key_C);
  EXPECT_EQ(ran, std::vector<int>{57634});
  EXPECT_FALSE(bar->keyTipsShown());
  EXPECT_TRUE(bar->fieldText(218).isEmpty()) << "the letter went to the tip, not the field";

  ran.clear();
  QTest::keyPress(field(218), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(field(218), Qt::Key_Alt, Qt::NoModifier);
  QTest::keyClick(field(218), Qt::Key_Escape);
  EXPECT_FALSE(bar->keyTipsShown());
  EXPECT_TRUE(ran.empty());
  // Alt used with another key is no key-tip request.
  QTest::keyPress(field(218), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyClick(field(218), Qt::Key_Down, Qt::AltModifier);
  QTest::keyRelease(field(218), Qt::Key_Alt, Qt::NoModifier);
  EXPECT_FALSE(bar->keyTipsShown());
}

TEST_F(RibbonBarTest, EscapeTakesTheKeyTipsAwayEvenWhenTheWindowHasItAsAShortcut) {
  // The main window's Escape is "Stop Editing": with the tips shown it closes them instead.
  int stops = 0;
  auto* stop = new QAction(&window);
  stop->setShortcut(Qt::Key_Escape);
  stop->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(stop, &QAction::triggered, [&] { ++stops; });
  window.addAction(stop);
  focus(field(218));
  QTest::keyPress(field(218), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(field(218), Qt::Key_Alt, Qt::NoModifier);
  ASSERT_TRUE(bar->keyTipsShown());
  QTest::keyClick(field(218), Qt::Key_Escape);
  EXPECT_FALSE(bar->keyTipsShown());
  EXPECT_EQ(bar->findChild<QLabel*>("keyTip57634"), nullptr) << "no tip stays painted";
  EXPECT_EQ(stops, 0);
  // Without tips Escape is the window's again (a ribbon field keeps its own Escape).
  auto* elsewhere = new QWidget(&window);
  elsewhere->setFocusPolicy(Qt::StrongFocus);
  elsewhere->show();
  focus(elsewhere);
  QTest::keyClick(elsewhere, Qt::Key_Escape);
  EXPECT_EQ(stops, 1);
}

TEST_F(RibbonBarTest, ANameLongerThanItsFieldShowsItsStart) {
  // "Noto Sans CJK SC" in a narrow field reads "Noto Sans C", never "loto Sans CJK SC".
  const QString name = QStringLiteral("Noto Sans CJK SC");
  sizes->addItem(name);
  QLineEdit* edit = sizes->lineEdit();
  ASSERT_GT(edit->fontMetrics().horizontalAdvance(name), edit->width());
  bar->showFieldText(203, name);
  EXPECT_EQ(sizes->currentText(), name);
  EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->width() / 2) << "the field is scrolled to the name's end";
  bar->showFieldText(203, "8");
  bar->showFieldIndex(203, 3);
  EXPECT_EQ(sizes->currentText(), name);
  EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->width() / 2) << "chosen by index";
  // Picked from the list, the name is shown already, its end in view.
  edit->end(false);
  bar->showFieldText(203, name);
  EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->width() / 2) << "shown already";
}

// Out of the operator's hands, a name longer than its field ends in "..." and its tip shows it
// whole; typing in the field shows the name itself, and a short name shows as it is.
TEST_F(RibbonBarTest, ALongNameEndsInAnEllipsisAndShowsWholeAsItsTip) {
  const QString name = QStringLiteral("Noto Sans CJK SC");
  sizes->addItem(name);
  bar->showFieldText(203, name);
  QLineEdit* edit = sizes->lineEdit();
  const QString shown = sizes->shownText();
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown), edit->width());
  const QPoint middle = edit->rect().center();
  QHelpEvent tip(QEvent::ToolTip, middle, edit->mapToGlobal(middle));
  QApplication::sendEvent(edit, &tip);
  EXPECT_EQ(QToolTip::text(), name);
  QToolTip::hideText();

  focus(edit);
  EXPECT_EQ(sizes->shownText(), name) << "while typing";
  focus(copy);
  bar->showFieldText(203, "8");
  EXPECT_EQ(sizes->shownText(), "8");
}

// The number of pixels of a row that stand out from the row's own background: its text.
int inkedPixels(const QImage& picture, const QRect& item) {
  // Inside the item's frame, if it draws one.
  const QRect row = (item & picture.rect()).adjusted(4, 3, -4, -3);
  std::map<QRgb, int> counts;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) ++counts[picture.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) std::tie(background, most) = std::tie(colour, n);
  int inked = 0;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) {
      const QRgb p = picture.pixel(x, y);
      inked += std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                   std::abs(qBlue(p) - qBlue(background)) > 240;
    }
  return inked;
}

// The item under the mouse in an opened list reads as clearly as the others, in a list of fixed
// choices and in the font size field's list.
TEST_F(RibbonBarTest, TheListsItemUnderTheMouseStaysReadable) {
  for (RibbonCombo* list : {combo, sizes}) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // What the list does when the mouse moves over an item.
    view->setCurrentIndex(view->model()->index(1, 0));
    QApplication::processEvents();
    const QImage picture = view->viewport()->grab().toImage();
    const int hovered = inkedPixels(picture, view->visualRect(view->model()->index(1, 0)));
    const int other = inkedPixels(picture, view->visualRect(view->model()->index(0, 0)));
    EXPECT_GT(other, 0) << list->objectName().toStdString();
    EXPECT_GE(hovered, other / 2) << list->objectName().toStdString() << ": the hovered item fades into its background";
    list->hidePopup();
  }
}

TEST_F(RibbonBarTest, KeypadKeysPassThroughTheFieldsToTheWindow) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool passes;
  } keys[] = {
      {Qt::Key_5, Qt::KeypadModifier, true},
      {Qt::Key_Plus, Qt::KeypadModifier, true},
      {Qt::Key_Asterisk, Qt::KeypadModifier, true},
      {Qt::Key_5, Qt::NoModifier, false},
  };
  for (QWidget* target : {field(218), static_cast<QWidget*>(sizes->lineEdit())}) {
    for (const auto& k : keys) {
      focus(target);
      window.keys.clear();
      QTest::keyClick(target, k.key, k.modifiers);
      EXPECT_EQ(window.keys.size(), k.passes ? 1u : 0u) << target->metaObject()->className() << " key " << k.key;
    }
  }
}

TEST_F(RibbonBarTest, TheGalleryPopupResizesAndRunsOnlyEnabledEntries) {
  states[40045].enabled = false;
  GalleryPopup* popup = gallery->openPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  QSizeGrip* grip = popup->sizeGrip();
  ASSERT_NE(grip, nullptr);
  const QSize before = popup->size();
  const QPoint start = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, {}, start);
  QTest::mouseMove(grip, start + QPoint(80, 60));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, start + QPoint(80, 60));
  EXPECT_EQ(popup->size(), before + QSize(80, 60));
  EXPECT_GE(popup->view()->visualRect(10).top(), 0);

  ASSERT_NE(popup->commandButton(40046), nullptr);
  EXPECT_FALSE(popup->commandButton(40045)->isEnabled());
  QTest::mouseClick(popup->commandButton(40046), Qt::LeftButton);
  EXPECT_EQ(ran, std::vector<int>{40046});
}

TEST(GalleryView, AsksPicturesOnlyForTheItemsInView) {
  CountingModel model(500);
  GalleryView view;
  view.setItemSize({20, 20});
  view.resize(100, 60);
  view.setModel(&model);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QApplication::processEvents();
  auto allInView = [&] {
    for (int row : model.asked)
      if (!view.visualRect(row).intersects(view.viewport()->rect())) return false;
    return true;
  };
  ASSERT_FALSE(model.asked.empty());
  EXPECT_LE(model.asked.size(), 20u);
  EXPECT_TRUE(allInView());
  model.asked.clear();
  view.scrollRows(10);
  QApplication::processEvents();
  ASSERT_FALSE(model.asked.empty());
  EXPECT_TRUE(allInView()) << "the rows scrolled past are not asked again";
  // A picture that arrives late repaints its item.
  model.asked.clear();
  const int shown = view.rowAt(QPoint(5, 5));
  emit model.dataChanged(model.index(shown), model.index(shown));
  QApplication::processEvents();
  EXPECT_TRUE(model.asked.count(shown));
}

}  // namespace
}  // namespace orvella
