#include "worship/bible_books.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

TEST(BibleBooks, CanonicalOrderOfTheAbbreviations) {
  const std::pair<int, const char*> cases[] = {{0, "창"}, {18, "시"}, {38, "말"}, {39, "마"},
                                               {42, "요"}, {61, "요일"}, {65, "계"}};
  for (auto [index, name] : cases) {
    EXPECT_EQ(bibleBookAbbreviation(index), QString::fromUtf8(name));
    EXPECT_EQ(bibleBookIndex(QString::fromUtf8(name)), index);
  }
  EXPECT_TRUE(bibleBookAbbreviation(-1).isEmpty());
  EXPECT_TRUE(bibleBookAbbreviation(kBibleBookCount).isEmpty());
  EXPECT_EQ(bibleBookIndex(u"창세기"), -1);
  for (int i = 0; i < kBibleBookCount; ++i)  // every name is told apart
    EXPECT_EQ(bibleBookIndex(bibleBookAbbreviation(i)), i);
}

TEST(BibleBooks, EveryEnglishNameNamesOneBook) {
  for (int i = 0; i < kBibleBookCount; ++i) {
    // The short English name the lists show is typed back to the same book.
    EXPECT_EQ(bibleBookFromName(englishBookName(i)), i) << englishBookName(i).toStdString();
    EXPECT_EQ(bibleBookFromName(bibleBookAbbreviation(i)), i) << i;
  }
  const std::pair<const char*, int> cases[] = {
      {"Gen", 0}, {"EXODUS", 1}, {"2 Kings", 11}, {"2Kgs", 11}, {"Eccl.", 20}, {"Mt", 39},
      {"Mk", 40}, {"Lk", 41}, {"Jhn", 42}, {"Phil", 49}, {"Phlm", 56}, {"3 John", 63},
      {"", -1}, {"1", -1}, {"Jo", -1},
  };
  for (auto [name, book] : cases) EXPECT_EQ(bibleBookFromName(QString::fromUtf8(name)), book) << name;
  EXPECT_EQ(englishBookName(-1), QString());
}

// Korean names in full and the Chinese (Simplified) names and abbreviations name their books in
// every interface language; no name is taken by two books.
TEST(BibleBooks, KoreanAndChineseNamesNameTheirBooks) {
  const std::pair<const char*, int> cases[] = {
      {"창세기", 0}, {"요한복음", 42}, {"요한 복음", 42}, {"요한일서", 61}, {"요한계시록", 65},
      {"创世记", 0}, {"创", 0}, {"诗篇", 18}, {"诗", 18}, {"约翰福音", 42}, {"约", 42},
      {"约翰一书", 61}, {"约一", 61}, {"约壹", 61}, {"林前", 45}, {"哥林多前书", 45},
      {"启示录", 65}, {"启", 65}, {"亚", 37}, {"雅", 58}, {"雅歌", 21}, {"歌", 21},
      {"约翰", -1}, {"创世", -1}, {"요한", -1},
  };
  for (auto [name, book] : cases) EXPECT_EQ(bibleBookFromName(QString::fromUtf8(name)), book) << name;
  for (int i = 0; i < kBibleBookCount; ++i) {
    EXPECT_GE(bibleBookNames(i).size(), 5) << i;
    for (const QString& name : bibleBookNames(i)) EXPECT_EQ(bibleBookFromName(name), i) << name.toStdString();
  }
  EXPECT_TRUE(bibleBookNames(kBibleBookCount).isEmpty());
}

TEST(BibleBooks, DecimalNumbers) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"0", 0}, {"7", 7}, {"0012", 12}, {"2147483647", 2147483647},
      {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt}, {"", std::nullopt},
      {"12a", std::nullopt}, {" 1", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt},
      {"١", std::nullopt},  // a digit, but not an ASCII one
  };
  for (auto [text, expected] : cases)
    EXPECT_EQ(parseDecimal(QString::fromUtf8(text)), expected) << text;
}

TEST(BibleBooks, GotoText) {
  struct Case {
    const char* text;
    std::optional<std::tuple<int, int, int, int>> expected;  // book, chapter, first and last verse
  };
  const Case cases[] = {
      {"창 1:1", std::tuple{0, 1, 1, 1}},
      {"  창  1:1  ", std::tuple{0, 1, 1, 1}},   // two spaces made one, then trimmed
      {"요일 5:13", std::tuple{61, 5, 13, 13}},
      {"시 150:6", std::tuple{18, 150, 6, 6}},
      {"요 3:16-18", std::tuple{42, 3, 16, 18}},   // a range of verses
      {"요 3:18-16", std::nullopt},               // a range that runs backwards
      {"요 3:16-", std::nullopt},
      {"요 3:16-17-18", std::nullopt},
      // English names and their usual abbreviations, in any case, a full stop allowed
      {"John 3:16", std::tuple{42, 3, 16, 16}},
      {"jn 3:16", std::tuple{42, 3, 16, 16}},
      {"Jn. 3:16-18", std::tuple{42, 3, 16, 18}},
      {"1 Cor 13:4", std::tuple{45, 13, 4, 4}},
      {"1Cor 13:4", std::tuple{45, 13, 4, 4}},
      {"1 Corinthians 13:4", std::tuple{45, 13, 4, 4}},
      {"Genesis 1:1", std::tuple{0, 1, 1, 1}},
      {"Ps 23:1", std::tuple{18, 23, 1, 1}},
      {"Psalm 23:1", std::tuple{18, 23, 1, 1}},
      {"1 John 1:9", std::tuple{61, 1, 9, 9}},
      {"Song of Solomon 2:1", std::tuple{21, 2, 1, 1}},
      {"Rev 22:21", std::tuple{65, 22, 21, 21}},
      {"John3:16", std::nullopt},                 // no space
      {"Johnny 3:16", std::nullopt},
      {"창1:1", std::nullopt},                // no space
      {"창   1:1", std::nullopt},             // three spaces leave two
      {"창세기 1:1", std::tuple{0, 1, 1, 1}},     // the Korean name in full
      {"约 3:16", std::tuple{42, 3, 16, 16}},       // the Chinese abbreviation
      {"约翰福音 3:16-18", std::tuple{42, 3, 16, 18}},
      {"约翰福音　３：１６", std::tuple{42, 3, 16, 16}},  // as a Chinese input method types it
      {"约3:16", std::nullopt},                     // no space
      {"창 1", std::nullopt},                 // no colon
      {"창 1:", std::nullopt},
      {"창 :1", std::nullopt},
      {"창 1:1a", std::nullopt},
      {"창 1:1:2", std::nullopt},
      {"창 a:1", std::nullopt},
      {"창 99999999999:1", std::nullopt},     // too large for a number
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<GotoTarget> t = parseGoto(QString::fromUtf8(c.text));
    ASSERT_EQ(t.has_value(), c.expected.has_value()) << c.text;
    if (t) {
      EXPECT_EQ(std::tuple(t->book, t->chapter, t->verse, t->lastVerse), *c.expected) << c.text;
    }
  }
  EXPECT_EQ(collapseDoubleSpaces(QStringLiteral("a  b   c    d")), QStringLiteral("a b  c  d"));
}

}  // namespace
}  // namespace orvella
