#pragma once

#include <optional>

#include <QString>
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

// Digits only (ASCII), not empty and at most INT32_MAX; anything else is no number.
std::optional<int> parseDecimal(QStringView text);

// Every "two spaces" made one, left to right without overlap (so three spaces become two).
QString collapseDoubleSpaces(QString text);

struct GotoTarget {
  int book = 0;  // canonical index
  int chapter = 0;
  int verse = 0;
};

// The goto box's text: two spaces made one and trimmed, then "book chapter:verse" with one space
// after the book. Nothing when there is no space, the book is in neither list, the colon is
// missing, or chapter or verse is not a decimal number.
std::optional<GotoTarget> parseGoto(const QString& text);

}  // namespace orvella
