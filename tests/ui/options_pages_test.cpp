/*
 * Checks that each control on the two options pages writes into its own field of the settings
 * block and leaves the rest alone. A page is built from a block, its controls are found by numeric
 * id and worked, and block() gives the result, which is compared byte by byte with the expected
 * one. runCases() does this for a table of controls; the other tests cover opening without a
 * change, enabling, refused image files and the sheet around the pages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>

#include "project/settings_files.h"
#include "tests/support/recording_prompter.h"
#include "tests/ui/ui_test_input.h"
#include "tests/ui/color_pick_input.h"
#include "ui/dialog_controls.h"
#include "ui/options_edit_page.h"
#include "ui/options_program_page.h"
#include "ui/options_sheet.h"

namespace orvella {
namespace {

// The language is fixed to English, so that choosing Korean in a later case is a real change.
stEnvironment defaults() {
  stEnvironment env;
  MakeDefaultEnvironment(&env, kLanguageEnglish);
  return env;
}

// The offsets at which two blocks differ.
std::vector<size_t> differences(const stEnvironment& a, const stEnvironment& b) {
  // The whole object is compared, not a list of fields, so a write that lands in the wrong place
  // shows up by its offset.
  std::vector<size_t> out;
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(stEnvironment); ++i)
    if (pa[i] != pb[i]) out.push_back(i);
  return out;
}

// A missing control is reported with its id before the caller gets the pointer. ASSERT cannot be
// used in a function that returns a value.
template <class W>
W* control(const QWidget* page, int id) {
  W* w = controlById<W>(page, id);
  EXPECT_NE(w, nullptr) << "control " << id;
  return w;
}

// One row of a test table: act works a control on the page, and expect makes the single change it
// should cause to a copy of the starting block.
struct ControlCase {
  const char* name;
  std::function<void(QWidget*)> act;
  std::function<void(stEnvironment&)> expect;
};

// Each case gets a new page, so none depends on another. The first comparison proves that the
// expected field changed and nothing else did. The second catches a case whose expected value
// equals the default, which would pass even if the control stored nothing.
void runCases(const std::vector<ControlCase>& cases,
              const std::function<QWidget*(const stEnvironment&)>& makePage,
              const std::function<stEnvironment(const QWidget*)>& blockOf) {
  for (const ControlCase& c : cases) {
    const stEnvironment before = defaults();
    // The factories return a page made with new and without a parent, so it has to be owned here.
    std::unique_ptr<QWidget> page(makePage(before));
    c.act(page.get());
    stEnvironment expected = before;
    c.expect(expected);
    const stEnvironment got = blockOf(page.get());
    EXPECT_EQ(differences(got, expected), std::vector<size_t>{}) << c.name;
    EXPECT_NE(differences(got, before), std::vector<size_t>{}) << c.name << ": nothing stored";
  }
}

TEST(OptionsEditPage, EachControlStoresIntoItsOwnField) {
  // setValue emits valueChanged as a drag would, but only if the value differs from the current
  // one, so the numbers below must not be the defaults.
  auto slide = [](int id, int value) {
    return [id, value](QWidget* p) { control<QSlider>(p, id)->setValue(value); };
  };
  auto click = [](int id) { return [id](QWidget* p) { control<QAbstractButton>(p, id)->click(); }; };
  // The picker is given colours as 0x00BBGGRR, while the block holds 0xAARRGGBB: 0x563412 is red
  // 0x12, green 0x34 and blue 0x56, and is stored as 0xFF123456 with full alpha.
  const std::vector<ControlCase> cases = {
      {"colour radio", click(1001), [](stEnvironment& e) { e.backgroundKind = 0; }},
      {"image radio", click(1003), [](stEnvironment& e) { e.backgroundKind = 2; }},
      {"background colour, made opaque",
       [](QWidget* p) { test::pickColor(control<ColorPickerButton>(p, 1008), 0x563412u); },
       [](stEnvironment& e) { e.backgroundColor = 0xFF123456u; }},
      {"checker size", slide(1010, 17), [](stEnvironment& e) { e.checkerSize = 17; }},
      {"grid", click(1022), [](stEnvironment& e) { e.gridOn = !e.gridOn; }},
      {"grid spacing", slide(1027, 33), [](stEnvironment& e) { e.gridSpacing = 33; }},
      {"grid colour",
       [](QWidget* p) { test::pickColor(control<ColorPickerButton>(p, 1014), 0xEFCDABu); },
       [](stEnvironment& e) { e.gridColor = 0xFFABCDEFu; }},
      {"safety zones", click(1024), [](stEnvironment& e) { e.safetyZonesOn = !e.safetyZonesOn; }},
      {"zone 1", slide(1033, 9), [](stEnvironment& e) { e.safetyZone1Margin = 9; }},
      {"zone 2", slide(1034, 25), [](stEnvironment& e) { e.safetyZone2Margin = 25; }},
      {"SD area", click(1135), [](stEnvironment& e) { e.markSdArea = !e.markSdArea; }},
      {"image file",
       [](QWidget* p) { static_cast<CTabEnvEdit*>(p)->takeImageFile("/pictures/back.png"); },
       [](stEnvironment& e) { setBackgroundImagePath(e, u"/pictures/back.png"); }},
  };
  runCases(cases, [](const stEnvironment& env) { return new CTabEnvEdit(env); },
           [](const QWidget* p) { return static_cast<const CTabEnvEdit*>(p)->block(); });
}

TEST(OptionsProgramPage, EachControlStoresIntoItsOwnField) {
  auto type = [](const char* text) {
    return [text](QWidget* p) { test::typeInto(control<QLineEdit>(p, 1083), QString::fromLatin1(text)); };
  };
  auto period = [](int32_t minutes) { return [minutes](stEnvironment& e) { e.autoBackupMinutes = minutes; }; };
  // A typed period is held within 1 to 60 minutes, so 0 becomes 1 and 75 becomes 60. Text that is
  // not a number ends at 1, as 0 does.
  const std::vector<ControlCase> cases = {
      {"preview side", [](QWidget* p) { control<QCheckBox>(p, 1087)->click(); },
       [](stEnvironment& e) { e.previewOnLeft = !e.previewOnLeft; }},
      {"backup", [](QWidget* p) { control<QCheckBox>(p, 1082)->click(); },
       [](stEnvironment& e) { e.autoBackup = !e.autoBackup; }},
      {"period 25", type("25"), period(25)},
      {"period 0 is 1", type("0"), period(1)},
      {"period 75 is 60", type("75"), period(60)},
      {"period text is 1", type("ab"), period(1)},
      {"language Korean",
       [](QWidget* p) {
         // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
         // test sends it by hand. Entry 0 is Korean.
         auto* list = control<QComboBox>(p, 1085);
         list->setCurrentIndex(0);
         emit list->activated(0);
       },
       [](stEnvironment& e) { e.language = kLanguageKorean; }},
  };
  runCases(cases, [](const stEnvironment& env) { return new CTabProgram(env); },
           [](const QWidget* p) { return static_cast<const CTabProgram*>(p)->block(); });
}

TEST(OptionsPages, OpeningChangesNoByteOfTheBlock) {
  // An unknown language shows English; a zone-2 margin below the slider's range moves only the
  // thumb, and its edit shows the stored value.
  stEnvironment env = defaults();
  env.language = 7;
  env.safetyZone2Margin = 11;
  // 75 is above the 60 that a typed period is cut to. It must survive opening, because the limit
  // applies to what is typed and not to what is stored.
  env.autoBackupMinutes = 75;
  CTabProgram program(env);
  CTabEnvEdit edit(env);
  EXPECT_EQ(control<QComboBox>(&program, 1085)->currentText(), QStringLiteral("English"));
  EXPECT_EQ(control<QSlider>(&edit, 1034)->value(), 16);
  // The edit shows 100 minus the margin: the stored 11 gives 89, although the thumb stands at 16,
  // the lowest the slider goes.
  EXPECT_EQ(control<QLineEdit>(&edit, 1043)->text(), QStringLiteral("89"));
  EXPECT_EQ(control<QLineEdit>(&edit, 1042)->text(), QStringLiteral("94"));  // zone 1 at 6
  EXPECT_EQ(differences(program.block(), env), std::vector<size_t>{});
  EXPECT_EQ(differences(edit.block(), env), std::vector<size_t>{});
}

TEST(OptionsEditPage, OnlyTheControlOfTheKindIsEnabled) {
  struct Case {
    int32_t kind;
    bool colour, checker, browse;
  };
  // Kinds 0, 1 and 2 enable the colour button, the checker slider and the browse button in turn.
  // The radio ids run in the same order from 1001, so kind 2 is 1003.
  for (const Case& c : {Case{0, true, false, false}, Case{1, false, true, false}, Case{2, false, false, true}}) {
    stEnvironment env = defaults();
    env.backgroundKind = c.kind;
    CTabEnvEdit page(env);
    EXPECT_EQ(control<QWidget>(&page, 1008)->isEnabled(), c.colour) << c.kind;
    EXPECT_EQ(control<QWidget>(&page, 1010)->isEnabled(), c.checker) << c.kind;
    EXPECT_EQ(control<QWidget>(&page, 1020)->isEnabled(), c.browse) << c.kind;
    EXPECT_TRUE(control<QRadioButton>(&page, 1001 + c.kind)->isChecked());
  }
  // A click moves the enabling with the kind.
  CTabEnvEdit page(defaults());
  control<QRadioButton>(&page, 1003)->click();
  EXPECT_FALSE(control<QWidget>(&page, 1008)->isEnabled());
  EXPECT_TRUE(control<QWidget>(&page, 1020)->isEnabled());
}

TEST(OptionsEditPage, ImageFilesThatCannotBeStoredChangeNothing) {
  struct Case {
    const char* name;
    QString path;
    bool taken;
    std::vector<int> messages;
  };
  const QString folder = QStringLiteral("/p/");
  // 259 units is the longest path that is stored. With 3 units of folder and 4 of extension the
  // filler is 259 - 3 - 4 = 252 letters, and one more letter brings message 18005. A file that is
  // not a picture is refused with 7112.
  const Case cases[] = {
      {"not a picture", "/p/notes.txt", false, {7112}},
      {"259 units", folder + QString(259 - folder.size() - 4, 'a') + ".png", true, {}},
      {"260 units", folder + QString(260 - folder.size() - 4, 'a') + ".png", false, {18005}},
      {"4096 units", folder + QString(4092 - folder.size(), 'a') + ".jpg", false, {18005}},
  };
  for (const Case& c : cases) {
    // A new prompter for each case keeps the messages of the one before out of the comparison.
    test::RecordingPrompter prompter;
    stEnvironment env = defaults();
    setBackgroundImagePath(env, u"/old.png");
    CTabEnvEdit page(env);
    page.setFileChooser([&](QWidget*) { return c.path; });
    // The browse button is enabled only for the image kind, and click() does nothing on a disabled
    // button, so it is switched on by hand.
    control<QPushButton>(&page, 1020)->setEnabled(true);
    control<QPushButton>(&page, 1020)->click();
    EXPECT_EQ(prompter.ids(), c.messages) << c.name;
    EXPECT_EQ(backgroundImagePath(page.block()), c.taken ? c.path : QStringLiteral("/old.png")) << c.name;
    EXPECT_EQ(control<QLineEdit>(&page, 1016)->text(), c.taken ? c.path : QStringLiteral("/old.png")) << c.name;
    // Outside the path field nothing moves.
    stEnvironment rest = page.block();
    // With the old path put back the block must match the start in each byte. After the 259-unit
    // case this also needs setBackgroundImagePath to clear what the longer path left behind the
    // shorter one.
    setBackgroundImagePath(rest, u"/old.png");
    EXPECT_EQ(differences(rest, env), std::vector<size_t>{}) << c.name;
  }
}

TEST(OptionsSheet, OpensOnTheEditingPageWithoutApply) {
  COptionsSheet sheet(defaults());
  EXPECT_EQ(sheet.navigator()->count(), 2);
  EXPECT_EQ(sheet.navigator()->currentRow(), 0);
  // The list row and the stacked page belong to two widgets, so both are checked to see that they
  // agree on the first page.
  EXPECT_EQ(sheet.findChild<QStackedWidget*>()->currentWidget(), sheet.editPage());
  const QList<QPushButton*> buttons = sheet.findChildren<QPushButton*>();
  int boxButtons = 0;
  // Buttons are picked by object name, because findChildren also returns push buttons inside the
  // pages, such as the browse button.
  for (QPushButton* b : buttons)
    if (b->objectName() == "1" || b->objectName() == "2") ++boxButtons;
  EXPECT_EQ(boxButtons, 2);  // OK and Cancel only
}

}  // namespace
}  // namespace orvella
