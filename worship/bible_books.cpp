#include "worship/bible_books.h"

#include <array>
#include <limits>

namespace orvella {

namespace {

constexpr std::array<const char16_t*, kBibleBookCount> kBooks = {
    u"창", u"출", u"레", u"민", u"신", u"수", u"삿", u"룻", u"삼상", u"삼하",
    u"왕상", u"왕하", u"대상", u"대하", u"스", u"느", u"에", u"욥", u"시", u"잠",
    u"전", u"아", u"사", u"렘", u"애", u"겔", u"단", u"호", u"욜", u"암",
    u"옵", u"욘", u"미", u"나", u"합", u"습", u"학", u"슥", u"말",
    u"마", u"막", u"눅", u"요", u"행", u"롬", u"고전", u"고후", u"갈", u"엡",
    u"빌", u"골", u"살전", u"살후", u"딤전", u"딤후", u"딛", u"몬", u"히", u"약",
    u"벧전", u"벧후", u"요일", u"요이", u"요삼", u"유", u"계",
};

// Per book, the short English name first, then the other names accepted when typed, written as
// they are compared: lower case, without blanks or full stops.
constexpr std::array<std::array<const char*, 6>, kBibleBookCount> kEnglishNames = {{
    {"Gen", "genesis", "ge", "gn"},
    {"Exod", "exodus", "exo", "ex"},
    {"Lev", "leviticus", "le", "lv"},
    {"Num", "numbers", "nu", "nm", "nb"},
    {"Deut", "deuteronomy", "de", "dt"},
    {"Josh", "joshua", "jos", "jsh"},
    {"Judg", "judges", "jdg", "jg", "jdgs"},
    {"Ruth", "rth", "ru"},
    {"1Sam", "1samuel", "1sa", "1sm"},
    {"2Sam", "2samuel", "2sa", "2sm"},
    {"1Kgs", "1kings", "1ki", "1kg", "1kin"},
    {"2Kgs", "2kings", "2ki", "2kg", "2kin"},
    {"1Chr", "1chronicles", "1ch", "1chron"},
    {"2Chr", "2chronicles", "2ch", "2chron"},
    {"Ezra", "ezr"},
    {"Neh", "nehemiah", "ne"},
    {"Esth", "esther", "est", "es"},
    {"Job", "jb"},
    {"Ps", "psalms", "psalm", "pss", "psa", "psm"},
    {"Prov", "proverbs", "pro", "prv", "pr"},
    {"Eccl", "ecclesiastes", "ecc", "ec", "qoh"},
    {"Song", "songofsolomon", "songofsongs", "sos", "canticles"},
    {"Isa", "isaiah", "is"},
    {"Jer", "jeremiah", "je", "jr"},
    {"Lam", "lamentations", "la"},
    {"Ezek", "ezekiel", "eze", "ezk"},
    {"Dan", "daniel", "da", "dn"},
    {"Hos", "hosea", "ho"},
    {"Joel", "jl"},
    {"Amos", "am"},
    {"Obad", "obadiah", "ob"},
    {"Jonah", "jon", "jnh"},
    {"Mic", "micah", "mc"},
    {"Nah", "nahum", "na"},
    {"Hab", "habakkuk", "hb"},
    {"Zeph", "zephaniah", "zep", "zp"},
    {"Hag", "haggai", "hg"},
    {"Zech", "zechariah", "zec", "zc"},
    {"Mal", "malachi", "ml"},
    {"Matt", "matthew", "mat", "mt"},
    {"Mark", "mrk", "mk", "mr"},
    {"Luke", "luk", "lk"},
    {"John", "joh", "jhn", "jn"},
    {"Acts", "act", "ac"},
    {"Rom", "romans", "ro", "rm"},
    {"1Cor", "1corinthians", "1co"},
    {"2Cor", "2corinthians", "2co"},
    {"Gal", "galatians", "ga"},
    {"Eph", "ephesians", "ephes"},
    {"Phil", "philippians", "php", "pp"},
    {"Col", "colossians", "co"},
    {"1Thess", "1thessalonians", "1thes", "1th"},
    {"2Thess", "2thessalonians", "2thes", "2th"},
    {"1Tim", "1timothy", "1ti"},
    {"2Tim", "2timothy", "2ti"},
    {"Titus", "tit", "ti"},
    {"Phlm", "philemon", "philem", "phm", "pm"},
    {"Heb", "hebrews"},
    {"Jas", "james", "jm"},
    {"1Pet", "1peter", "1pe", "1pt", "1p"},
    {"2Pet", "2peter", "2pe", "2pt", "2p"},
    {"1John", "1jn", "1jhn", "1jo", "1joh"},
    {"2John", "2jn", "2jhn", "2jo", "2joh"},
    {"3John", "3jn", "3jhn", "3jo", "3joh"},
    {"Jude", "jud", "jd"},
    {"Rev", "revelation", "revelations", "re", "rv"},
}};

// A typed English name as the table writes it.
QString comparableName(QStringView name) {
  QString out;
  for (QChar c : name)
    if (c != u' ' && c != u'.') out += c.toLower();
  return out;
}

}  // namespace

QString englishBookName(int canonicalIndex) {
  if (canonicalIndex < 0 || canonicalIndex >= kBibleBookCount) return {};
  return QString::fromLatin1(kEnglishNames[static_cast<size_t>(canonicalIndex)][0]);
}

QString englishBookName(const QString& koreanAbbreviation) {
  const int book = bibleBookIndex(koreanAbbreviation);
  return book < 0 ? koreanAbbreviation : englishBookName(book);
}

int bibleBookFromName(QStringView name) {
  const int korean = bibleBookIndex(name);
  if (korean >= 0) return korean;
  const QString typed = comparableName(name);
  if (typed.isEmpty()) return -1;
  for (int i = 0; i < kBibleBookCount; ++i) {
    for (const char* n : kEnglishNames[static_cast<size_t>(i)]) {
      if (n != nullptr && typed == comparableName(QString::fromLatin1(n))) return i;
    }
  }
  return -1;
}

QString bibleBookAbbreviation(int canonicalIndex) {
  if (canonicalIndex < 0 || canonicalIndex >= kBibleBookCount) return {};
  return QString::fromUtf16(kBooks[static_cast<size_t>(canonicalIndex)]);
}

int bibleBookIndex(QStringView abbreviation) {
  for (int i = 0; i < kBibleBookCount; ++i)
    if (abbreviation == QStringView(kBooks[static_cast<size_t>(i)])) return i;
  return -1;
}

std::optional<int> parseDecimal(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  qint64 value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

QString collapseDoubleSpaces(QString text) {
  return text.replace(QStringLiteral("  "), QStringLiteral(" "));
}

std::optional<GotoTarget> parseGoto(const QString& text) {
  const QString t = collapseDoubleSpaces(text).trimmed();
  const qsizetype space = t.lastIndexOf(u' ');
  // One blank between the book and the place: a book that ends in a blank had two.
  if (space <= 0 || t[space - 1] == u' ') return std::nullopt;
  const int book = bibleBookFromName(QStringView(t).left(space));
  if (book < 0) return std::nullopt;
  const QStringView place = QStringView(t).mid(space + 1);
  const qsizetype colon = place.indexOf(u':');
  if (colon < 0) return std::nullopt;
  const QStringView verses = place.mid(colon + 1);
  const qsizetype dash = verses.indexOf(u'-');
  const std::optional<int> chapter = parseDecimal(place.left(colon));
  const std::optional<int> verse = parseDecimal(dash < 0 ? verses : verses.left(dash));
  const std::optional<int> last = dash < 0 ? verse : parseDecimal(verses.mid(dash + 1));
  if (!chapter || !verse || !last || *last < *verse) return std::nullopt;
  return GotoTarget{book, *chapter, *verse, *last};
}

}  // namespace orvella
