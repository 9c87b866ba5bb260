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
    std::optional<std::tuple<int, int, int>> expected;
  };
  const Case cases[] = {
      {"창 1:1", std::tuple{0, 1, 1}},
      {"  창  1:1  ", std::tuple{0, 1, 1}},   // two spaces made one, then trimmed
      {"요일 5:13", std::tuple{61, 5, 13}},
      {"시 150:6", std::tuple{18, 150, 6}},
      {"창1:1", std::nullopt},                // no space
      {"창   1:1", std::nullopt},             // three spaces leave two
      {"창세기 1:1", std::nullopt},           // not an abbreviation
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
      EXPECT_EQ(std::tuple(t->book, t->chapter, t->verse), *c.expected) << c.text;
    }
  }
  EXPECT_EQ(collapseDoubleSpaces(QStringLiteral("a  b   c    d")), QStringLiteral("a b  c  d"));
}

}  // namespace
}  // namespace orvella
