/*
 * Compares the program's file dialog filters across the interface languages. Each filter is
 * fetched in English first, split into entries, then fetched again in Korean and Chinese and
 * compared entry by entry.
 */
#include "ui/file_filters.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {
namespace {

struct Entry {
  QString description;
  QString patterns;
};

// "name (patterns);;name (patterns)" as the file dialog reads it.
std::vector<Entry> entriesOf(const QString& filter) {
  // The last pair of brackets holds the patterns, so "Text (*.txt)" gives "Text" and "*.txt". A
  // part that does not fit is kept whole with empty patterns, which the check on the English
  // entries then reports.
  static const QRegularExpression entry(QStringLiteral("^(.*\\S)\\s*\\(([^()]*)\\)$"));
  std::vector<Entry> out;
  for (const QString& part : filter.split(QStringLiteral(";;"))) {
    const QRegularExpressionMatch m = entry.match(part);
    out.push_back(m.hasMatch() ? Entry{m.captured(1), m.captured(2)} : Entry{part, QString()});
  }
  return out;
}

// Every filter a file dialog of the program shows: in Korean and Chinese each entry keeps the
// English one's patterns (a translated pattern would hide the files) and reads no English word.
TEST(FileFilters, EveryDialogFilterIsTranslatedAndKeepsItsPatterns) {
  // Functions and not strings, because the text depends on the language installed at the time of
  // the call.
  const std::vector<std::pair<const char*, std::function<QString()>>> filters = {
      {"image", imageFileFilter},
      {"animation", animationFileFilter},
      {"export", tgaExportFilter},
      {"style picture", [] { return loadString(kStrAllFormats); }},
      {"options picture", [] { return loadString(kStrOptionsAllFormats); }},
      {"text", [] { return loadString(kStrTextFiles); }},
      {"presentation", [] { return loadString(kStrPresentationFilter); }},
      {"schedule", [] { return loadString(kStrScheduleFilter); }},
  };
  // Matches whole words in the case written here, so an extension such as "txt" does not count as
  // English.
  static const QRegularExpression english(
      QStringLiteral("\\b(All|Formats?|Files?|Sequence|Presentation|Text|Worship|schedule)\\b"));
  for (const auto& [name, filter] : filters) {
    // Needed for every filter, as the inner loop leaves Chinese installed.
    ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
    const std::vector<Entry> expected = entriesOf(filter());
    for (const Entry& e : expected) EXPECT_FALSE(e.patterns.isEmpty()) << name << ": " << e.description.toStdString();
    for (const uint16_t language : {kLanguageKorean, kLanguageChinese}) {
      ASSERT_TRUE(installUiLanguage(language));
      const std::vector<Entry> got = entriesOf(filter());
      // Stops the test on a different number of entries, since the loop below indexes both lists
      // together.
      ASSERT_EQ(got.size(), expected.size()) << name << " in " << language;
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].patterns, expected[i].patterns) << name << " in " << language << ", entry " << i;
        EXPECT_FALSE(got[i].description.contains(english)) << name << " in " << language << ": "
                                                           << got[i].description.toStdString();
      }
    }
  }
  installUiLanguage(kLanguageEnglish);
}

}  // namespace
}  // namespace orvella
