/*
 * Checks the font gallery from its recent list up to the finished rows. The recent list is tested
 * alone, then its storage in a profile, then a gallery built from made-up fonts, whose model is
 * flattened to text for comparison. Only the last test reads the fonts of the machine, so it
 * checks rules that hold for any set and skips a font that is absent.
 */
#include "ui/font_gallery.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "platform/strings.h"
#include "tests/support/temp_home.h"
#include "ui/ribbon_gallery_view.h"

namespace orvella {
namespace {

InstalledFont font(const QString& face, bool korean = false, bool symbol = false, QStringList other = {}) {
  InstalledFont f;
  f.face = face;
  // The face itself comes first among the names, followed by other names such as the Korean one,
  // by which the family can also be found.
  f.names = QStringList{face} + other;
  f.korean = korean;
  f.symbol = symbol;
  return f;
}

// The model's rows as text, labels in brackets.
QStringList rows(const QStandardItemModel& model) {
  QStringList out;
  for (int r = 0; r < model.rowCount(); ++r) {
    const QModelIndex index = model.index(r, 0);
    out.push_back(index.data(kGalleryLabelRole).toBool() ? "[" + index.data().toString() + "]" : index.data().toString());
  }
  return out;
}

// Ten is the limit: adding "X" to "0" to "9" pushes out "9", while adding "9" again only moves it
// and drops nothing.
TEST(RecentFontList, MovesToTheFrontAndKeepsTen) {
  const struct {
    const char* name;
    QStringList start;
    QString add;
    QStringList expected;
  } cases[] = {
      {"first again changes nothing", {"A", "B"}, "A", {"A", "B"}},
      {"moves to the front", {"A", "B", "C"}, "C", {"C", "A", "B"}},
      {"a new face goes first", {"A"}, "B", {"B", "A"}},
      {"an eleventh drops the oldest", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "X",
       {"X", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {"a full list's own face only moves", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "9",
       {"9", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
  };
  for (const auto& c : cases) {
    RecentFontList list;
    list.setFaces(c.start);
    list.add(c.add);
    EXPECT_EQ(list.faces(), c.expected) << c.name;
  }
}

TEST(RecentFonts, ProfileKeepsNoStaleEntriesOfALongerList) {
  test::TempHome home;
  const QString file = home.path("profile.ini");
  {
    QSettings profile(file, QSettings::IniFormat);
    // Ten faces go in before two, so keys 2 to 9 hold old names that the second write has to
    // blank. Otherwise "2" would come back as a third recent font.
    writeRecentFonts(profile, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    writeRecentFonts(profile, {"B", "A"});
  }
  // Opened after the first object is destroyed, so the values have been written out by then.
  QSettings profile(file, QSettings::IniFormat);
  EXPECT_EQ(readRecentFonts(profile), (QStringList{"B", "A"}));
  profile.beginGroup("RF");
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(profile.contains(QString::number(k))) << "all ten keys written: " << k;
  EXPECT_EQ(profile.value("2").toString(), "");
}

TEST(FontGallery, SectionsInOrderWithoutSymbolAndVerticalFonts) {
  const std::vector<InstalledFont> fonts = {
      font("Arial"), font("@Batang", true), font("Batang", true), font("DejaVu Sans"),
      font("NanumGothic", true, false, {QStringLiteral("나눔고딕")}), font("Symbolic", false, true)};
  // "Gone" is no longer installed; the Korean name finds its family.
  FontGallery gallery(fonts, {"DejaVu Sans", "Gone", QStringLiteral("나눔고딕")});
  // The section captions in brackets (their ids when no string table is loaded).
  const QString recent = "[" + loadString(7019) + "]";
  const QString all = "[" + loadString(7020) + "]";
  QStringList shown = rows(*gallery.model());
  // Korean families come before the others in the full section, and a recent font is listed there
  // as well. "@Batang" and "Symbolic" get no row.
  EXPECT_EQ(shown, (QStringList{recent, "DejaVu Sans", "NanumGothic", all, "Batang", "NanumGothic", "Arial",
                               "DejaVu Sans"}));
  // The missing font is dropped and the Korean name is replaced by the family's face, so later
  // additions compare against one name per family.
  EXPECT_EQ(gallery.recent().faces(), (QStringList{"DejaVu Sans", "NanumGothic"}));

  const std::optional<FontChoice> korean = gallery.installedFont(QStringLiteral("나눔고딕"));
  ASSERT_TRUE(korean);
  EXPECT_EQ(korean->face, "NanumGothic") << "one name per family";
  // The character set follows the korean flag: 0x81 for this family, 0 for Arial.
  EXPECT_EQ(korean->charSet, 0x81);
  EXPECT_EQ(gallery.installedFont("Arial")->charSet, 0);
  EXPECT_FALSE(gallery.installedFont("Gone"));

  gallery.AddRecentFont(FontChoice{"Arial", 0, 2});
  shown = rows(*gallery.model());
  // A third recent font moves the second caption from row 3 to row 4, so the model's rows must be
  // rebuilt after an addition.
  EXPECT_EQ(shown.mid(0, 5), (QStringList{recent, "Arial", "DejaVu Sans", "NanumGothic", all}));
  gallery.AddRecentFont(FontChoice{"NanumGothic", 0x81, 2});
  // NanumGothic was already in the list, so it moves to the front and the second caption stays at
  // row 4.
  EXPECT_EQ(rows(*gallery.model()).mid(0, 5), (QStringList{recent, "NanumGothic", "Arial", "DejaVu Sans", all}));
  gallery.AddRecentFont(FontChoice{"Gone", 0, 2});
  EXPECT_EQ(gallery.recent().faces().size(), 3) << "a face that is not installed is not added";
  // Row 0 is the caption, so row 1 is the first font that carries a preview font.
  EXPECT_EQ(gallery.model()->index(1, 0).data(Qt::FontRole).value<QFont>().pointSize(), 13);
}

TEST(InstalledFonts, EachFamilyOnceUnderItsEnglishName) {
  const std::vector<InstalledFont>& fonts = installedFonts();
  ASSERT_FALSE(fonts.empty());
  std::set<QString> faces;
  // insert reports false in second when the face is already in the set, which reveals a family
  // listed twice.
  for (const InstalledFont& f : fonts) EXPECT_TRUE(faces.insert(f.face).second) << f.face.toStdString();
  // The machine's pinned fonts: Nanum covers Korean, DejaVu does not.
  if (const InstalledFont* nanum = findInstalledFont(fonts, QStringLiteral("나눔고딕"))) {
    EXPECT_EQ(nanum->face, "NanumGothic");
    EXPECT_TRUE(nanum->korean);
  }
  if (const InstalledFont* dejavu = findInstalledFont(fonts, "DejaVu Sans")) {
    EXPECT_FALSE(dejavu->korean);
  }
}

}  // namespace
}  // namespace orvella
