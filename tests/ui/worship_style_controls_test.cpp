/*
 * Drives the play page's style controls and checks what each change does to the settings, to the
 * schedule's items and to the picture on air. A control writes to the style block its tab uses,
 * which is the shared one unless the kind's separate flag is set; the items are then laid out
 * again and a re-cue is asked for with the control's id. Most tests only record those ids. The
 * tests with an engine attached let the page re-cue for real and wait for its state signals,
 * because playing runs through the event loop. Programmatic refreshes must take none of these
 * steps.
 */
#include "ui/worship_style_controls.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "playout/play_engine.h"
#include "records/fixed_string.h"
#include "resources/string_ids.h"
#include "tests/support/event_wait.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_fonts.h"
#include "tests/ui/quiet_play_page_frame.h"
#include "tests/worship/db_fixture.h"
#include "ui/color_picker_button.h"
#include "ui/combo_history.h"
#include "ui/static_view.h"
#include "ui/worship_clamp_field.h"
#include "ui/worship_color_dialog.h"
#include "ui/worship_play_page.h"
#include "ui/worship_tab_panel.h"
#include "worship/engine_worship_road.h"
#include "worship/worship_db.h"
#include "worship/worship_def.h"

namespace orvella {
namespace {

using QuietFrame = test::QuietPlayPageFrame;

// The real play page over the fixture databases, with the three "jerusalem" verses and one
// hymn of two sections in its schedule; the re-cues the controls ask for are recorded.
struct StyleFixture : test::OpenWorshipDbs {
  QuietFrame frame;
  std::unique_ptr<CPropAutoWS> page;
  // Control ids in the order the re-cues were asked for; an empty list means that a change touched
  // nothing on air.
  std::vector<int> recued;

  // Uses EXPECT because gtest's ASSERT macros cannot be used in a constructor. The recorder is
  // connected last, so filling the schedule leaves no entries in it.
  StyleFixture() {
    test::pinTestFonts();
    page = std::make_unique<CPropAutoWS>(&frame);
    page->InitDatabases(&db, 1, kLanguageEnglish);
    WorshipTabPanel* bible = page->tab(kWorshipBible);
    bible->searchBox()->setEditText("jerusalem");
    EXPECT_TRUE(bible->Search());
    bible->resultView()->selectAll();
    EXPECT_EQ(bible->AddSelectedToSchedule(), 3);
    EXPECT_TRUE(page->schedule().append(
        makeResultItem({7, {"7", "hymn", "1 one  two  2 three"}}, {kWorshipHymn, "[HYMN]", {}}, 3, 3)));
    controls()->setRecue([this](int id) { recued.push_back(id); });
  }
  WorshipStyleControls* controls() const { return page->styleControls(); }
  WorshipSettings& settings() const { return page->settings(); }
  void showTab(int tab) const { page->tabWidget()->setCurrentIndex(tab); }
  const WorshipDef& item(size_t row) const { return page->schedule().item(row); }
  // The three verses take rows 0 to 2, so the hymn is row 3.
  static constexpr size_t kHymnRow = 3;
};

// With no separate flag set, all kinds read the shared block, so a change made on one tab has to
// be seen through the others.
TEST(WorshipStyleControls, WithEveryFlagClearTheLinesOfTheHymnTabChangeEveryKind) {
  StyleFixture f;
  f.showTab(kWorshipHymn);
  EXPECT_EQ(f.controls()->group()->title(), loadString(kStrAll) + ' ' + loadString(kStrAttribute));
  EXPECT_FALSE(f.controls()->applySeparately()->isChecked());
  QComboBox* lines = f.controls()->linesBox();
  // Index 3 is the entry for 4 lines. The signal is emitted as well, because Qt sends activated
  // only for a choice by the user.
  lines->setCurrentIndex(3);
  emit lines->activated(3);
  for (int kind = 0; kind < kWorshipKindCount; ++kind)
    EXPECT_EQ(int32_t{f.settings().play.styles[worshipStyleIndex(f.settings().play, kind)].linesPerPage}, 4) << kind;
  EXPECT_EQ(f.recued, std::vector<int>{kIdLinesBox});
  // The same number again is no change and re-cues nothing.
  emit lines->activated(3);
  EXPECT_EQ(f.recued.size(), 1u);
}

// Prepares the Bible's own block first and then switches it on, so the items must change at the
// click and not before.
TEST(WorshipStyleControls, ApplySeparatelyOnTheBibleTabMovesOnlyBibleItems) {
  StyleFixture f;
  // Written while the flag is still clear, when the Bible items still use the shared block and
  // these values have no effect on them.
  stWorshipStyle& bibleBlock = f.settings().play.styles[kWorshipBible];
  bibleBlock.layerSet.layers[stLayerSet::kFill].color = 0xFF00FF00u;
  bibleBlock.letterSpacing = 5;
  const uint32_t hymnColour = f.item(StyleFixture::kHymnRow).characters.front().color;
  f.showTab(kWorshipBible);
  // The box acts on the kind of the current tab, so the Bible tab has to be chosen first.
  f.controls()->applySeparately()->click();
  EXPECT_EQ(int32_t{f.settings().play.useSeparate[kWorshipBible]}, 1);
  EXPECT_EQ(f.controls()->group()->title(), loadString(kStrKindNames) + ' ' + loadString(kStrAttribute));
  // The controls show the Bible's own block now.
  EXPECT_EQ(f.controls()->spacingField()->value(), 5);
  for (size_t row = 0; row < 3; ++row) {
    for (const stCharAttr& ch : f.item(row).characters) {
      ASSERT_EQ(uint32_t{ch.color}, 0xFF00FF00u) << row;
      ASSERT_EQ(int32_t{ch.font.letterSpacing}, 5) << "laid out in the Bible's block";
    }
  }
  EXPECT_EQ(uint32_t{f.item(StyleFixture::kHymnRow).characters.front().color}, hymnColour);
  EXPECT_EQ(f.recued, std::vector<int>{kIdApplySeparately});
  // Another tab shows its own flag, clear.
  f.showTab(kWorshipHymn);
  EXPECT_FALSE(f.controls()->applySeparately()->isChecked());
  // The hymn tab still shows the shared block, whose spacing stayed 0 while the Bible's own became
  // 5.
  EXPECT_EQ(f.controls()->spacingField()->value(), 0);
}

// Types and steps past both ends of -20 to 20, and follows the value into the editor, the settings
// and the laid out characters.
TEST(WorshipStyleControls, SpacingIsTypedOrSteppedIntoItsRange) {
  StyleFixture f;
  ClampField* sp = f.controls()->spacingField();
  // Selecting the old text makes the typed digits replace it; otherwise they would be added to it.
  sp->editor()->selectAll();
  QTest::keyClicks(sp->editor(), "35");
  EXPECT_EQ(sp->editor()->text(), "20");
  EXPECT_EQ(int32_t{f.settings().play.styles[kSharedWorshipStyle].letterSpacing}, 20);
  EXPECT_EQ(int32_t{f.item(StyleFixture::kHymnRow).characters.front().font.letterSpacing}, 20);
  // From 20 down to -20 takes 40 steps, so the last ten push against the lower end.
  for (int i = 0; i < 50; ++i) sp->stepDown();
  EXPECT_EQ(sp->value(), -20);
  EXPECT_EQ(int32_t{f.settings().play.styles[kSharedWorshipStyle].letterSpacing}, -20);

  ClampField* ld = f.controls()->leadingField();
  ld->editor()->selectAll();
  QTest::keyClicks(ld->editor(), "-99");
  EXPECT_EQ(ld->editor()->text(), "-20");
  EXPECT_EQ(int32_t{f.settings().play.styles[kSharedWorshipStyle].leading}, -20);
  // Looks for the id anywhere in the list, since typing can ask for a re-cue more than once.
  EXPECT_NE(std::find(f.recued.begin(), f.recued.end(), kIdLeadingField), f.recued.end());
}

TEST(WorshipStyleControls, TheSizeBoxSelectsTheStoredSizeExactly) {
  struct Case {
    int32_t stored;
    const char* shown;
    int entries;
  };
  // A size off the list is added to it, never shown as the first entry that starts with it.
  const Case cases[] = {{10, "10", 25}, {72, "72", 24}, {100, "100", 24}, {8, "8", 24}, {150, "150", 25}};
  for (const Case& c : cases) {
    StyleFixture f;
    f.settings().fonts[kSharedWorshipStyle].pointSize = c.stored;
    // The size was written straight into the settings, so the box learns of it only through a
    // refresh.
    f.controls()->refresh();
    EXPECT_EQ(f.controls()->sizeBox()->currentText(), c.shown) << c.stored;
    EXPECT_EQ(f.controls()->sizeBox()->count(), c.entries) << c.stored;
    // A face change keeps that size.
    QComboBox* face = f.controls()->faceBox();
    ASSERT_GT(face->count(), 1);
    face->setCurrentIndex(1);
    emit face->activated(1);
    EXPECT_EQ(int32_t{f.settings().fonts[kSharedWorshipStyle].pointSize}, c.stored);
    EXPECT_EQ(packedFixedToString<32>(&f.settings().fonts[kSharedWorshipStyle].faceName), face->itemText(1));
  }
}

// Loads the controls with differing values by changing tabs and formats, then compares the
// settings byte for byte. A handler that answered a refresh would write back or ask for a re-cue.
TEST(WorshipStyleControls, RefreshesFireNoHandler) {
  StyleFixture f;
  stWorshipStyle& hymnBlock = f.settings().play.styles[kWorshipHymn];
  f.settings().play.useSeparate[kWorshipHymn] = 1;
  hymnBlock.letterSpacing = -4;
  hymnBlock.linesPerPage = 5;
  // The slider holds whole numbers and shows 300. If a refresh wrote its value back, 300.7 would
  // become 300.0 and the comparison would fail.
  hymnBlock.y = 300.7f;
  f.settings().fonts[kWorshipHymn].pointSize = 20;
  const WorshipSettings before = f.settings();
  // Ends on the hymn tab again, whose own block the checks at the end read.
  for (int tab : {kWorshipHymn, kWorshipReading, kWorshipBible, kWorshipHymn}) f.showTab(tab);
  f.controls()->setOutputFormat(0);
  f.controls()->setOutputFormat(1);
  EXPECT_TRUE(f.recued.empty());
  EXPECT_EQ(std::memcmp(&before.play, &f.settings().play, sizeof before.play), 0);
  EXPECT_EQ(std::memcmp(before.fonts, f.settings().fonts, sizeof before.fonts), 0);
  EXPECT_EQ(f.controls()->positionSlider()->value(), 300);
  EXPECT_EQ(f.controls()->linesBox()->currentText(), "5");
  EXPECT_EQ(f.controls()->spacingField()->value(), -4);
  EXPECT_EQ(f.controls()->sizeBox()->currentText(), "20");
}

// Applying during a drag would lay out and re-cue at every movement, so the position is taken over
// once, at release.
TEST(WorshipStyleControls, TheSliderAppliesOnlyWhenTheThumbIsReleased) {
  StyleFixture f;
  QSlider* slider = f.controls()->positionSlider();
  // The format sets the range of the slider: 0 gives 480 lines and 1 gives 1080.
  f.controls()->setOutputFormat(0);
  EXPECT_EQ(slider->maximum(), 480);
  f.controls()->setOutputFormat(1);
  EXPECT_EQ(slider->maximum(), 1080);
  EXPECT_TRUE(slider->invertedAppearance()) << "the minimum is at the top";
  const float y = f.settings().play.styles[kSharedWorshipStyle].y;
  // Puts the slider in the pressed state, as a thumb held by the mouse; ending that state emits
  // sliderReleased, where the value is applied.
  slider->setSliderDown(true);
  slider->setValue(500);
  EXPECT_EQ(float{f.settings().play.styles[kSharedWorshipStyle].y}, y) << "not while dragging";
  slider->setSliderDown(false);
  EXPECT_EQ(float{f.settings().play.styles[kSharedWorshipStyle].y}, 500.0f);
  EXPECT_EQ(f.recued, std::vector<int>{kIdPositionSlider});
  f.controls()->setTicksLeft(true);
  EXPECT_EQ(slider->tickPosition(), QSlider::TicksLeft);
}

TEST(WorshipStyleControls, TabsShowTheirOwnReferenceBoxAndTheReadingControls) {
  StyleFixture f;
  // The page is never shown here, so isVisible() would be false for every box. isVisibleTo() tells
  // whether a box would appear along with the controls.
  for (int tab = 0; tab < kWorshipKindCount; ++tab) {
    f.showTab(tab);
    for (int kind = 0; kind < kWorshipKindCount; ++kind)
      EXPECT_EQ(f.controls()->referenceBox(kind)->isVisibleTo(f.controls()), kind == tab) << tab << kind;
    EXPECT_EQ(f.controls()->twoPerson()->isVisibleTo(f.controls()), tab == kWorshipReading);
    EXPECT_EQ(f.controls()->referenceBox(tab)->count(), tab == kWorshipBible ? 7 : 4);
  }
  // A reference mode goes to the kind's own block even while the kind uses the shared one.
  QComboBox* hymnReference = f.controls()->referenceBox(kWorshipHymn);
  // Only the signal is sent and the box itself is not moved, so the stored 2 comes from the
  // signal's argument.
  emit hymnReference->activated(2);
  EXPECT_EQ(int32_t{f.settings().play.styles[kWorshipHymn].referenceMode}, 2);
  EXPECT_EQ(int32_t{f.settings().play.styles[kSharedWorshipStyle].referenceMode}, 0);
  // "2 person" sets the reading block's parts per page, whatever its flag.
  f.controls()->twoPerson()->click();
  EXPECT_EQ(int32_t{f.settings().play.styles[kWorshipReading].linesPerPage}, 2);
  f.controls()->twoPerson()->click();
  EXPECT_EQ(int32_t{f.settings().play.styles[kWorshipReading].linesPerPage}, 1);
  // A picked role colour is stored opaque, red and blue back in ARGB order.
  ColorPickerButton* congregation = f.controls()->roleButton(kRoleCongregation);
  // COLORREF keeps red in the lowest byte: red 33, green 66 and blue FF read as 0xFF6633.
  EXPECT_EQ(congregation->color(), 0xFF6633u) << "0xFF3366FF shown as COLORREF";
  // 0x0000FF is pure red in that order, so it is stored as 0xFFFF0000 with full alpha.
  emit congregation->colorPicked(0x0000FF);
  EXPECT_EQ(uint32_t{f.settings().play.roleColors[kRoleCongregation]}, 0xFFFF0000u);
  EXPECT_TRUE(f.recued.empty()) << "nothing here re-cues";
}

// Runs the attributes dialog of the controls; `inside` works on it, then OK or Cancel.
void runAttributes(StyleFixture& f, bool ok, const std::function<void(CDlgWSColor&)>& inside) {
  bool saw = false;
  // Queued before the click because the click does not return until the modal dialog closes; the
  // timer fires inside the dialog's own event loop. The captured locals outlive it for the same
  // reason.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CDlgWSColor*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    saw = true;
    inside(*dialog);
    ok ? dialog->accept() : dialog->reject();
  });
  f.controls()->attributesButton()->click();
  // An ASSERT in the lambda leaves only the lambda, so this line reports when the dialog never
  // came up.
  EXPECT_TRUE(saw);
}

// Makes the same edits twice, first cancelled and then accepted, so the only difference between
// the runs is the button.
TEST(WorshipStyleControls, AttributesCancelChangesNothingAndOkRecoloursTheStyle) {
  StyleFixture f;
  const WorshipSettings before = f.settings();
  const uint32_t colour = f.item(0).characters.front().color;
  auto edit = [](CDlgWSColor& d) {
    d.field(kIdShadowX)->editor()->selectAll();
    QTest::keyClicks(d.field(kIdShadowX)->editor(), "-5");
    emit d.picker(stLayerSet::kFill)->colorPicked(0x0000FF);
  };
  runAttributes(f, false, edit);
  EXPECT_EQ(std::memcmp(&before.play, &f.settings().play, sizeof before.play), 0);
  EXPECT_EQ(uint32_t{f.item(0).characters.front().color}, colour);
  EXPECT_TRUE(f.recued.empty());

  runAttributes(f, true, edit);
  const stWorshipStyle& shared = f.settings().play.styles[kSharedWorshipStyle];
  EXPECT_EQ(int32_t{shared.textParams.settings[stTextParams::kShadowOffsetX]}, -5);
  EXPECT_EQ(uint32_t{shared.layerSet.layers[stLayerSet::kFill].color}, 0xFFFF0000u);
  // All four items use the shared block, so the verses and the hymn are recoloured alike.
  for (size_t row = 0; row < f.page->schedule().size(); ++row)
    EXPECT_EQ(uint32_t{f.item(row).characters.front().color}, 0xFFFF0000u) << row;
  EXPECT_EQ(f.recued, std::vector<int>{kIdAttributes});
}

// A real engine on the worship road, attached to the page at HD with thumbnails of `thumbnail`;
// the page lets go of it before it goes, whatever ends the test.
struct AttachedEngine {
  // The engine's setup shares ownership of the road while the page gets a plain pointer, so this
  // member keeps it alive for as long as the page is attached.
  std::shared_ptr<EngineWorshipAdapter> road = std::make_shared<EngineWorshipAdapter>();
  std::unique_ptr<CPlayEngine> engine;
  CPropAutoWS* page;

  AttachedEngine(CPropAutoWS* attachedTo, QSize thumbnail) : page(attachedTo) {
    PlayEngineSetup setup;
    setup.thumbnailWidth = thumbnail.width();
    setup.thumbnailHeight = thumbnail.height();
    setup.worship = road;
    engine = std::make_unique<CPlayEngine>(std::move(setup));
    page->AttachPlayEngine(engine.get(), road.get(), {1920, 1080}, thumbnail, true);
  }
  // Runs before the members are destroyed, so the page has let go while the engine and the road
  // still exist.
  ~AttachedEngine() { page->DetachPlayEngine(); }
};

TEST(WorshipStyleControls, AChangeWhileAnItemIsOnAirPlaysItAgainFromItsFirstLine) {
  StyleFixture f;
  for (stWorshipStyle& s : f.settings().play.styles) s.referenceMode = 0;
  // Declared after the fixture and so destroyed before it, while the page it detaches from still
  // exists.
  const AttachedEngine engine(f.page.get(), {32, 18});
  // Replaces the fixture's recorder, so that a changed control now really plays the item again.
  f.controls()->setRecue([&f](int id) { f.page->RecueWorship(id); });
  std::vector<std::array<int, 3>> shown;
  QObject::connect(f.page.get(), &CPropAutoWS::worshipStateShown,
                   [&](int item, int state, int line) { shown.push_back({item, state, line}); });
  auto trace = [&] {
    std::string t;
    for (const auto& s : shown) t += std::to_string(s[0]) + "/" + std::to_string(s[1]) + "/" + std::to_string(s[2]) + " ";
    return t;
  };
  // Processes events until the pair has been reported. It also finds older entries, so `shown` is
  // cleared before waiting for a state that has occurred already.
  auto sawState = [&](int item, int state) {
    return test::waitForEvents([&] {
      for (const auto& s : shown)
        if (s[0] == item && s[1] == state) return true;
      return false;
    });
  };
  const int hymn = int(StyleFixture::kHymnRow);

  // The hymn's second page (its second section, line 2) goes on air, then the font size changes.
  f.page->controller().PlayScheduleItem(hymn);
  ASSERT_TRUE(sawState(hymn, 0)) << trace();
  for (int line : {0, 2}) {
    shown.clear();
    f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
    ASSERT_TRUE(test::waitForEvents([&] { return f.page->controller().onAirItem() == hymn && f.page->controller().onAirLine() == line; })) << trace();
    ASSERT_TRUE(sawState(hymn, 3)) << trace();
  }
  // State 0 was reported for the first cue too; without clearing, the wait below would be met at
  // once.
  shown.clear();
  QComboBox* size = f.controls()->sizeBox();
  size->setCurrentIndex(0);
  emit size->activated(0);
  // Stopped and cued again from the first line: the next Enter puts line 0 on air.
  ASSERT_TRUE(sawState(hymn, 0)) << trace();
  f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
  ASSERT_TRUE(test::waitForEvents([&] { return f.page->controller().onAirItem() == hymn && f.page->controller().onAirLine() == 0; })) << trace();
  // Entry 0 is 8 points, and the laid out characters carry it, so the item was laid out again and
  // not merely played again.
  EXPECT_EQ(int32_t{f.page->schedule().item(StyleFixture::kHymnRow).characters.front().font.desc.pointSize}, 8);
}

// The rows of a picture that carry any light.
int litRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops the alpha byte, so opaque black counts as dark. One lit pixel settles the
      // row, and an empty image gives 0.
      if ((image.pixel(x, y) & 0xFFFFFFu) != 0) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// The Bible tab's reference box, as the operator picks it, puts the reference line above the
// verse's first page on air; none leaves the verse alone.
TEST(WorshipStyleControls, TheBibleReferenceBoxPutsTheReferenceLineOnThePage) {
  StyleFixture f;
  // A far larger thumbnail than in the test before, because the rows of text in it are counted.
  const AttachedEngine engine(f.page.get(), {480, 270});
  f.showTab(kWorshipBible);
  int cued = 0;
  int settled = 0;  // in-transitions ended
  QObject::connect(f.page.get(), &CPropAutoWS::worshipStateShown, [&](int, int state, int) {
    cued += state == 0;
    settled += state == 3;
  });
  // The cued item goes on air; what PROGRAM shows once its in-transition ended.
  auto onAirRows = [&] {
    // The count is taken before the key, so an in-transition that ended earlier cannot satisfy the
    // wait.
    const int before = settled;
    f.page->HandleKey(PlayKey{PlayIntent::kTake, true});
    EXPECT_TRUE(test::waitForEvents([&] { return settled > before; }));
    return litRows(f.page->programMonitor()->image());
  };
  QComboBox* box = f.controls()->referenceBox(kWorshipBible);
  f.page->controller().PlayScheduleItem(0);
  ASSERT_TRUE(test::waitForEvents([&] { return cued > 0; }));
  const int plain = onAirRows();
  ASSERT_GT(plain, 0);
  box->setCurrentIndex(1);
  emit box->activated(1);  // "[Book:Chapter:Verse]"
  // From its first page again, as a style change does.
  const int cuedBefore = cued;
  // Called directly because picking a reference mode asks for no re-cue of its own; the new line
  // appears when the item is played again.
  f.page->RecueWorship(0);
  ASSERT_TRUE(test::waitForEvents([&] { return cued > cuedBefore; }));
  const int referenced = onAirRows();
  // The margin of 3 rows keeps a slight difference in drawing from passing as an extra line of
  // text.
  EXPECT_GT(referenced, plain + 3) << "the reference line stands above the verse";
}

}  // namespace
}  // namespace orvella
