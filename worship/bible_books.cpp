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

}  // namespace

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
  const qsizetype space = t.indexOf(u' ');
  if (space <= 0) return std::nullopt;
  const int book = bibleBookIndex(QStringView(t).left(space));
  if (book < 0) return std::nullopt;
  const QStringView place = QStringView(t).mid(space + 1);
  const qsizetype colon = place.indexOf(u':');
  if (colon < 0) return std::nullopt;
  const std::optional<int> chapter = parseDecimal(place.left(colon));
  const std::optional<int> verse = parseDecimal(place.mid(colon + 1));
  if (!chapter || !verse) return std::nullopt;
  return GotoTarget{book, *chapter, *verse};
}

}  // namespace orvella
