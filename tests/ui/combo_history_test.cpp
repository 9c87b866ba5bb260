/*
 * Checks the history combo box, both as a list in memory and as it is stored in a settings
 * section. The storage tests set a profile, call LoadHistory() to name the section and key prefix,
 * change the box and call SaveHistory(). Some then load a second box from the same profile, which
 * can only know what was written.
 */
#include "ui/combo_history.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// A profile file of the test's own, so nothing reaches the user's registry profile.
struct TempProfile {
  // The directory must be declared before the settings: its path is needed to open the file, and
  // it has to outlive them when members are destroyed in reverse order.
  QTemporaryDir dir;
  QSettings settings{dir.path() + "/profile.ini", QSettings::IniFormat};
};

QStringList entries(const QComboBox& box) {
  QStringList out;
  for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
  return out;
}

TEST(ComboHistory, AddingMovesToTopDropsTheOldestAndIgnoresBlankText) {
  CComboHistory box;
  for (const char* text : {"a", "b", "c"}) EXPECT_EQ(box.AddToHistory(text), 0);
  // The list is c, b, a at this point. The text is trimmed, found as b and moved to the top, which
  // gives b, c, a with no second b.
  EXPECT_EQ(box.AddToHistory("  b  "), 0);
  EXPECT_EQ(entries(box), (QStringList{"b", "c", "a"}));
  EXPECT_EQ(box.currentText(), "b");

  EXPECT_EQ(box.AddToHistory("   "), -1);
  EXPECT_EQ(box.AddToHistory(""), -1);
  EXPECT_EQ(entries(box), (QStringList{"b", "c", "a"}));

  // Ten new texts on top of three old ones push out b, c and a, as the list holds ten.
  for (int i = 0; i < 10; ++i) box.AddToHistory(QString("n%1").arg(i));
  ASSERT_EQ(box.count(), CComboHistory::kMaxEntries);
  EXPECT_EQ(box.itemText(0), "n9");
  EXPECT_EQ(box.itemText(9), "n0");
  EXPECT_EQ(box.findText("b"), -1);
}

TEST(ComboHistory, SaveWritesNumberedKeysAndTheLastTextUnderThePrefix) {
  TempProfile profile;
  {
    CComboHistory box;
    box.setProfile(&profile.settings);
    box.LoadHistory("WS", "HistItem");
    // Of e0 to e11 the two oldest drop out, so HistItem0 holds e11 and HistItem9 holds e2. The
    // bare prefix holds the edit text.
    for (int i = 0; i < 12; ++i) box.AddToHistory(QString("e%1").arg(i));
    box.setEditText("e11");
    box.SaveHistory();
  }
  profile.settings.beginGroup("WS");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(profile.settings.value(QString("HistItem%1").arg(i)).toString(), QString("e%1").arg(11 - i));
  }
  EXPECT_FALSE(profile.settings.contains("HistItem10"));
  EXPECT_EQ(profile.settings.value("HistItem").toString(), "e11");
  profile.settings.endGroup();
}

TEST(ComboHistory, TheEditTextIsSavedOnceAndComesBackSelected) {
  TempProfile profile;
  {
    CComboHistory box;
    box.setProfile(&profile.settings);
    box.LoadHistory("FIND", "");
    box.AddToHistory("John");
    box.AddToHistory("Psalm");
    // John is already second in the list. Saving moves it to the top instead of storing it twice.
    box.setEditText("John");
    box.SaveHistory();
  }
  CComboHistory box;
  box.setProfile(&profile.settings);
  box.LoadHistory("FIND", "");
  EXPECT_EQ(entries(box), (QStringList{"John", "Psalm"}));
  EXPECT_EQ(box.currentIndex(), 0);
  profile.settings.beginGroup("FIND");
  // With an empty prefix the last text goes under the key "Last".
  EXPECT_EQ(profile.settings.value("Last").toString(), "John");
  profile.settings.endGroup();
}

TEST(ComboHistory, ABlankEditTextDoesNotWipeTheStoredHistory) {
  TempProfile profile;
  {
    CComboHistory box;
    box.setProfile(&profile.settings);
    box.LoadHistory("WS", "Go");
    box.AddToHistory("Genesis 1");
    box.AddToHistory("Exodus 2");
    box.setEditText("    ");
    box.SaveHistory();
  }
  CComboHistory box;
  box.setProfile(&profile.settings);
  box.LoadHistory("WS", "Go");
  EXPECT_EQ(entries(box), (QStringList{"Exodus 2", "Genesis 1"}));
}

TEST(ComboHistory, ShrinkingRemovesStaleKeysAndAnUnknownLastBecomesTheEditText) {
  TempProfile profile;
  profile.settings.beginGroup("WS");
  for (int i = 0; i < 5; ++i) profile.settings.setValue(QString("H%1").arg(i), QString("old%1").arg(i));
  // This text matches none of the five entries, so loading selects no entry and only fills the
  // edit field.
  profile.settings.setValue("H", "typed but not listed");
  profile.settings.endGroup();

  CComboHistory box;
  box.setProfile(&profile.settings);
  box.LoadHistory("WS", "H");
  EXPECT_EQ(box.count(), 5);
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(box.currentText(), "typed but not listed");

  box.clear();
  box.setEditText("only");
  box.SaveHistory();
  profile.settings.beginGroup("WS");
  EXPECT_EQ(profile.settings.value("H0").toString(), "only");
  // The shorter list must also delete H1 to H4, or the old entries would return on the next load.
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(profile.settings.contains(QString("H%1").arg(i))) << i;
  profile.settings.endGroup();
}

// An empty section name makes loading leave the present entries alone and saving write no key.
TEST(ComboHistory, NoSectionMeansNothingIsReadOrWritten) {
  TempProfile profile;
  CComboHistory box;
  box.setProfile(&profile.settings);
  box.AddToHistory("kept");
  box.LoadHistory("", "H");
  EXPECT_EQ(entries(box), QStringList{"kept"});
  box.SaveHistory();
  EXPECT_TRUE(profile.settings.allKeys().isEmpty());
}

}  // namespace
}  // namespace orvella
