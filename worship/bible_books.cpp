/*
 * Turns book names, typed or stored in several languages, into a canonical index and back, and
 * reads a typed place such as "John 3:16". Three constant tables indexed by that same number hold
 * the names, and lookups walk them in canonical order, so the first book that matches wins.
 * parseGoto cleans the text, cuts it into book, chapter and verses, and hands the pieces to
 * bibleBookFromName and parseDecimal. A name that fits no book gives -1, and a place that cannot
 * be read gives an empty optional. Nothing here keeps state between calls.
 */
#include "worship/bible_books.h"

#include <array>
#include <limits>

namespace orvella {

namespace {

// The position in this list is the canonical index, and the two tables below are read with the
// same index, so all three must keep one order: "요", "John" and "요한복음" each stand at 42. Too many
// entries would not compile, but too few would leave null pointers at the end.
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

// Per book, the Korean name in full, then the Chinese (Simplified) name in full, its usual
// abbreviation and the other spellings in use: compared as typed, without blanks.
constexpr std::array<std::array<const char16_t*, 5>, kBibleBookCount> kOtherNames = {{
    {u"창세기", u"创世记", u"创", u"创世纪"},
    {u"출애굽기", u"出埃及记", u"出"},
    {u"레위기", u"利未记", u"利"},
    {u"민수기", u"民数记", u"民"},
    {u"신명기", u"申命记", u"申"},
    {u"여호수아", u"约书亚记", u"书"},
    {u"사사기", u"士师记", u"士"},
    {u"룻기", u"路得记", u"得"},
    {u"사무엘상", u"撒母耳记上", u"撒上"},
    {u"사무엘하", u"撒母耳记下", u"撒下"},
    {u"열왕기상", u"列王纪上", u"王上", u"列王记上"},
    {u"열왕기하", u"列王纪下", u"王下", u"列王记下"},
    {u"역대상", u"历代志上", u"代上"},
    {u"역대하", u"历代志下", u"代下"},
    {u"에스라", u"以斯拉记", u"拉"},
    {u"느헤미야", u"尼希米记", u"尼"},
    {u"에스더", u"以斯帖记", u"斯"},
    {u"욥기", u"约伯记", u"伯"},
    {u"시편", u"诗篇", u"诗"},
    {u"잠언", u"箴言", u"箴"},
    {u"전도서", u"传道书", u"传"},
    {u"아가", u"雅歌", u"歌"},
    {u"이사야", u"以赛亚书", u"赛"},
    {u"예레미야", u"耶利米书", u"耶"},
    {u"예레미야애가", u"耶利米哀歌", u"哀"},
    {u"에스겔", u"以西结书", u"结"},
    {u"다니엘", u"但以理书", u"但"},
    {u"호세아", u"何西阿书", u"何"},
    {u"요엘", u"约珥书", u"珥"},
    {u"아모스", u"阿摩司书", u"摩"},
    {u"오바댜", u"俄巴底亚书", u"俄"},
    {u"요나", u"约拿书", u"拿"},
    {u"미가", u"弥迦书", u"弥"},
    {u"나훔", u"那鸿书", u"鸿"},
    {u"하박국", u"哈巴谷书", u"哈"},
    {u"스바냐", u"西番雅书", u"番"},
    {u"학개", u"哈该书", u"该"},
    {u"스가랴", u"撒迦利亚书", u"亚"},
    {u"말라기", u"玛拉基书", u"玛"},
    {u"마태복음", u"马太福音", u"太"},
    {u"마가복음", u"马可福音", u"可"},
    {u"누가복음", u"路加福音", u"路"},
    {u"요한복음", u"约翰福音", u"约"},
    {u"사도행전", u"使徒行传", u"徒"},
    {u"로마서", u"罗马书", u"罗"},
    {u"고린도전서", u"哥林多前书", u"林前"},
    {u"고린도후서", u"哥林多后书", u"林后"},
    {u"갈라디아서", u"加拉太书", u"加"},
    {u"에베소서", u"以弗所书", u"弗"},
    {u"빌립보서", u"腓立比书", u"腓"},
    {u"골로새서", u"歌罗西书", u"西"},
    {u"데살로니가전서", u"帖撒罗尼迦前书", u"帖前"},
    {u"데살로니가후서", u"帖撒罗尼迦后书", u"帖后"},
    {u"디모데전서", u"提摩太前书", u"提前"},
    {u"디모데후서", u"提摩太后书", u"提后"},
    {u"디도서", u"提多书", u"多"},
    {u"빌레몬서", u"腓利门书", u"门"},
    {u"히브리서", u"希伯来书", u"来"},
    {u"야고보서", u"雅各书", u"雅"},
    {u"베드로전서", u"彼得前书", u"彼前"},
    {u"베드로후서", u"彼得后书", u"彼后"},
    {u"요한일서", u"约翰一书", u"约一", u"约壹"},
    {u"요한이서", u"约翰二书", u"约二", u"约贰"},
    {u"요한삼서", u"约翰三书", u"约三", u"约叁"},
    {u"유다서", u"犹大书", u"犹"},
    {u"요한계시록", u"启示录", u"启"},
}};

// Full-width forms that a Chinese or Korean input method types ("３：１６", the ideographic
// space) as the ASCII characters they stand for.
QString asciiForms(QStringView text) {
  QString out = text.toString();
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // The full-width block runs parallel to ASCII 0x21 to 0x7E at a distance of 0xFEE0: "３" is
    // U+FF13 and becomes 0x33, "3"; "：" is U+FF1A and becomes 0x3A, ":".
    if (u >= 0xFF01 && u <= 0xFF5E) {
      c = QChar(char16_t(u - 0xFEE0));
    } else if (u == 0x3000) {
      // The ideographic space lies outside that block, so the subtraction would not give a blank
      // for it.
      c = QChar(u' ');
    }
  }
  return out;
}

// A typed name as the tables write it: lower case, without blanks or full stops.
QString comparableName(QStringView name) {
  QString out;
  // bibleBookFromName sends both the typed name and the table's names through here, so "1 Cor."
  // and the table's "1Cor" both become "1cor" and compare equal.
  for (QChar c : asciiForms(name))
    if (!c.isSpace() && c != u'.') out += c.toLower();
  return out;
}

}  // namespace

QString englishBookName(int canonicalIndex) {
  // The check must come before the cast: -1, the result of a failed lookup, would turn into a huge
  // array index.
  if (canonicalIndex < 0 || canonicalIndex >= kBibleBookCount) return {};
  return QString::fromLatin1(kEnglishNames[static_cast<size_t>(canonicalIndex)][0]);
}

QString englishBookName(const QString& koreanAbbreviation) {
  // Only the exact abbreviation is looked up: "요" gives 42 and so "John", while the full name
  // "요한복음" is not found and comes back unchanged.
  const int book = bibleBookIndex(koreanAbbreviation);
  return book < 0 ? koreanAbbreviation : englishBookName(book);
}

QStringList bibleBookNames(int canonicalIndex) {
  if (canonicalIndex < 0 || canonicalIndex >= kBibleBookCount) return {};
  const size_t i = static_cast<size_t>(canonicalIndex);
  QStringList names{bibleBookAbbreviation(canonicalIndex)};
  // A row with fewer names than the array has room for ends in null pointers, which are skipped:
  // Joel has two names here and leaves four empty places.
  for (const char* n : kEnglishNames[i])
    if (n != nullptr) names << QString::fromLatin1(n);
  for (const char16_t* n : kOtherNames[i])
    if (n != nullptr) names << QString::fromUtf16(n);
  return names;
}

int bibleBookFromName(QStringView name) {
  // The Korean abbreviation is tried first, exactly as typed. This is also the cheap path, since
  // the search below builds the whole name list of each book it tries.
  const int korean = bibleBookIndex(name);
  if (korean >= 0) return korean;
  const QString typed = comparableName(name);
  // Input of nothing but blanks and full stops is empty by now and can name no book.
  if (typed.isEmpty()) return -1;
  // "Jn" becomes "jn" and runs through the books until 42, whose list holds it. If two books ever
  // shared a name, the earlier one would be returned.
  for (int i = 0; i < kBibleBookCount; ++i) {
    for (const QString& n : bibleBookNames(i))
      if (typed == comparableName(n)) return i;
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
  // Wider than the result on purpose: the limit is tested after each digit, so the value is at
  // most 2147483647 before the next multiplication and cannot overflow 64 bits. "2147483648" is
  // refused at its last digit.
  qint64 value = 0;
  for (QChar c : text) {
    // Signs, blanks and digits of other scripts are refused here; leading zeros pass, so "016" is
    // 16.
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

QString collapseDoubleSpaces(QString text) {
  // The replaced text is not searched again, so four spaces become two and not one.
  return text.replace(QStringLiteral("  "), QStringLiteral(" "));
}

std::optional<GotoTarget> parseGoto(const QString& text) {
  const QString t = collapseDoubleSpaces(asciiForms(text)).trimmed();
  // The last blank is the cut because a book name may hold blanks itself: in "1 Cor 13:4" it is at
  // 5, which leaves "1 Cor" and "13:4". A blank after the colon, as in "John 3: 16", moves the cut
  // there, and "John 3:" is then no book.
  const qsizetype space = t.lastIndexOf(u' ');
  // One blank between the book and the place: a book that ends in a blank had two.
  if (space <= 0 || t[space - 1] == u' ') return std::nullopt;
  const int book = bibleBookFromName(QStringView(t).left(space));
  if (book < 0) return std::nullopt;
  const QStringView place = QStringView(t).mid(space + 1);
  // The cut is at the first colon. A second one stays in the verse text, where parseDecimal
  // refuses it.
  const qsizetype colon = place.indexOf(u':');
  if (colon < 0) return std::nullopt;
  const QStringView verses = place.mid(colon + 1);
  // Also the first one only: "16-18-20" leaves "18-20" as the last verse, which is no number, and
  // "16-" leaves an empty text, which is none either.
  const qsizetype dash = verses.indexOf(u'-');
  const std::optional<int> chapter = parseDecimal(place.left(colon));
  const std::optional<int> verse = parseDecimal(dash < 0 ? verses : verses.left(dash));
  // Without a dash the range is the single verse, so callers can use lastVerse in both cases.
  const std::optional<int> last = dash < 0 ? verse : parseDecimal(verses.mid(dash + 1));
  // The comparison comes last because it reads both values. Equal ends such as 16-16 are allowed.
  // Whether the book has such a chapter or verse is not looked up here.
  if (!chapter || !verse || !last || *last < *verse) return std::nullopt;
  // "요 3:16-18" arrives here as book 42, chapter 3, verses 16 to 18.
  return GotoTarget{book, *chapter, *verse, *last};
}

}  // namespace orvella
