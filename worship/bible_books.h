#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QStringView>

// The Bible books as the worship databases name them: one Korean abbreviation per book, in
// canonical order (39 Old Testament books, then 27 New Testament books), the same in every
// user-interface language. The BOOK column of every version table holds these.
namespace orvella {

inline constexpr int kOldTestamentBookCount = 39;
inline constexpr int kNewTestamentBookCount = 27;
inline constexpr int kBibleBookCount = kOldTestamentBookCount + kNewTestamentBookCount;

// "창" for 0 (Genesis) ... "계" for 65 (Revelation); empty outside 0..65.
QString bibleBookAbbreviation(int canonicalIndex);
// Exact match, the Old Testament first; -1 when neither list has it.
int bibleBookIndex(QStringView abbreviation);
// "Gen" ... "Rev": the short English name the lists and book boxes show; empty outside 0..65.
QString englishBookName(int canonicalIndex);
// The English name for a Korean abbreviation; the text itself when it names no book.
QString englishBookName(const QString& koreanAbbreviation);
// Every name a typed book may take for it: the Korean abbreviation, the English names and usual
// abbreviations, the Korean name in full and the Chinese (Simplified) names and abbreviations.
QStringList bibleBookNames(int canonicalIndex);
// The book a typed name means, in any interface language: one of bibleBookNames, in any case,
// with or without full stops and blanks ("John", "Jn", "1 Cor", "1Cor.", "요한복음", "约",
// "约翰福音"), full-width letters read as ASCII. -1 when it names none.
int bibleBookFromName(QStringView name);

// Digits only (ASCII), not empty and at most INT32_MAX; anything else is no number.
std::optional<int> parseDecimal(QStringView text);

// Every "two spaces" made one, left to right without overlap (so three spaces become two).
QString collapseDoubleSpaces(QString text);

struct GotoTarget {
  int book = 0;  // canonical index
  int chapter = 0;
  int verse = 0;
  int lastVerse = 0;  // the verse itself unless a range was given
};

// The goto box's text: full-width forms read as ASCII, two spaces made one and trimmed, then
// "book chapter:verse" or "book chapter:verse-verse" with one space after the book (the book is
// all before the last space, so "1 Cor 13:4" names 1 Corinthians). Nothing when there is no space, no book of that
// name (bibleBookFromName), the colon is missing, a number is not decimal, or a range runs
// backwards.
std::optional<GotoTarget> parseGoto(const QString& text);

}  // namespace orvella
