/*
 * Checks the text a timer or clock object shows, comparing literal strings with what CLMXObjectTC
 * produces. The first three tests call the static FormatText with seconds, minutes, hours, a date
 * and a locale, so they need no object, page or real time. The builders timer and clock fill the
 * settings record so that a test names just the values it varies. The last test builds objects
 * without a page and reads the same text through displayedText and GetName, with a fixed clock
 * function where the time of day matters.
 */
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

#include "objects/timer_clock_object.h"

namespace orvella {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kKorean(QLocale::Korean, QLocale::SouthKorea);
const QLocale kChinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
const QDate kMonday(2024, 1, 1);

// The first field chooses the kind, 0 for a timer and 1 for a clock, and each kind has a format
// field of its own. The builder leaves the other kind's format at 0.
stTimerClock timer(int32_t format, int32_t start = 0) { return {0, format, 0, start, 0, 0}; }
stTimerClock clock(int32_t format, bool hour24) { return {1, 0, format, 0, 0, hour24 ? 1 : 0}; }

TEST(TimerClockFormat, TimerFormatsShowEachFieldWithoutCarrying) {
  // 3723 seconds: 1 hour, 2 minutes, 3 seconds; formats 0 to 3 drop the larger units.
  const char* expected[] = {"3", "03", "2:03", "02:03", "1:02", "01:02", "1:02:03", "01:02:03"};
  // The table is indexed by format, so a new format needs a new entry in the same position.
  for (int32_t format = 0; format < CLMXObjectTC::kTimerFormatCount; ++format) {
    EXPECT_EQ(CLMXObjectTC::FormatText(timer(format), 3, 2, 1, {}, kEnglish),
              QString::fromUtf8(expected[format]))
        << "format " << format;
  }
  // 8 is the first number past the table. Comparing with QString() accepts a null or an empty
  // text.
  for (int32_t format : {-1, 8, 1000}) {
    EXPECT_EQ(CLMXObjectTC::FormatText(timer(format), 3, 2, 1, {}, kEnglish), QString())
        << "format " << format;
  }
  // Hours are not wrapped at a day.
  EXPECT_EQ(CLMXObjectTC::FormatText(timer(7), 0, 0, 125, {}, kEnglish),
            QStringLiteral("125:00:00"));
}

TEST(TimerClockFormat, ClockFormatsIn12And24Hours) {
  struct Case {
    int32_t format;
    QTime time;
    const QLocale* locale;
    const char* twelve;
    const char* twentyFour;
  };
  const Case cases[] = {
      {0, {9, 5}, &kEnglish, "9:05", "09:05"},
      {0, {0, 30}, &kEnglish, "12:30", "00:30"},
      {0, {12, 0}, &kEnglish, "12:00", "12:00"},
      {0, {23, 59}, &kEnglish, "11:59", "23:59"},
      // The designator stays with the 24-hour hour.
      {1, {21, 0}, &kEnglish, "9:00 PM", "21:00 PM"},
      {1, {0, 5}, &kEnglish, "12:05 AM", "00:05 AM"},
      {2, {9, 5}, &kEnglish, "09:05 AM", "09:05 AM"},
      {3, {9, 5, 7}, &kEnglish, "9:05:07 AM", "09:05:07 AM"},
      {4, {9, 5, 7}, &kKorean, "09:05:07 오전", "09:05:07 오전"},
      {4, {15, 5, 7}, &kChinese, "03:05:07 下午", "15:05:07 下午"},
      {5, {9, 5, 7}, &kEnglish, "9:05:07", "09:05:07"},
      {5, {10, 0, 0}, &kEnglish, "10:00:00", "10:00:00"},
  };
  // Each row runs twice with the same time. Hour 0 becomes 12 in the 12-hour text, and the 24-hour
  // text pads the hour even where the format does not: 9:05 turns into "09:05".
  for (const Case& c : cases) {
    const QTime& t = c.time;
    EXPECT_EQ(CLMXObjectTC::FormatText(clock(c.format, false), t.second(), t.minute(), t.hour(),
                                       kMonday, *c.locale),
              QString::fromUtf8(c.twelve))
        << "format " << c.format << " at " << t.toString().toStdString();
    EXPECT_EQ(CLMXObjectTC::FormatText(clock(c.format, true), t.second(), t.minute(), t.hour(),
                                       kMonday, *c.locale),
              QString::fromUtf8(c.twentyFour))
        << "format " << c.format << " at " << t.toString().toStdString() << ", 24-hour";
  }
  // 6 is missing here because it is the date format, which has its own test; 7 is the first number
  // refused.
  for (int32_t format : {-1, 7}) {
    EXPECT_EQ(CLMXObjectTC::FormatText(clock(format, false), 0, 0, 9, kMonday, kEnglish), QString())
        << "format " << format;
  }
}

TEST(TimerClockFormat, DateFormatKeepsTheFirstSyllableOfAKoreanWeekday) {
  struct Case {
    QDate date;
    const QLocale* locale;
    const char* text;
  };
  const Case cases[] = {
      {kMonday, &kKorean, "01.01(월)"},
      // Sunday: "일요일" loses both trailing syllables.
      {QDate(2024, 1, 7), &kKorean, "01.07(일)"},
      {QDate(2024, 12, 25), &kKorean, "12.25(수)"},
      {kMonday, &kEnglish, "01.01(Monday)"},
      {kMonday, &kChinese, "01.01(星期一)"},
  };
  for (const Case& c : cases) {
    // A date has no hour, so the 24-hour flag must not change the text.
    for (bool hour24 : {false, true}) {
      EXPECT_EQ(CLMXObjectTC::FormatText(clock(6, hour24), 0, 0, 0, c.date, *c.locale),
                QString::fromUtf8(c.text))
          << c.date.toString(Qt::ISODate).toStdString();
    }
  }
}

TEST(TimerClockFormat, ObjectShowsItsStartOrTheClockTime) {
  // 3723 is 1 * 3600 + 2 * 60 + 3.
  CLMXObjectTC counter(nullptr, timer(6, 3723));
  EXPECT_EQ(counter.displayedText(), QStringLiteral("1:02:03"));
  EXPECT_EQ(counter.GetName(), QStringLiteral("1:02:03"));
  EXPECT_EQ(CLMXObjectTC(nullptr, timer(5, 3723)).displayedText(), QStringLiteral("01:02"));
  // A negative start from a file shows as zero, not as "-1:-2:-3".
  EXPECT_EQ(CLMXObjectTC(nullptr, timer(6, -3723)).displayedText(), QStringLiteral("0:00:00"));
  // INT32_MIN has no positive counterpart in 32 bits, so this fails if the start is negated
  // instead of raised to zero.
  EXPECT_EQ(CLMXObjectTC(nullptr, timer(7, INT32_MIN)).displayedText(), QStringLiteral("00:00:00"));

  CLMXObjectTC wall(nullptr, clock(3, false));
  // A fixed clock function makes the expected text independent of when the test runs.
  wall.setClock([] { return QDateTime(kMonday, QTime(21, 4, 5)); });
  EXPECT_EQ(wall.displayedText(), QStringLiteral("9:04:05 PM"));  // English before any language
  EXPECT_EQ(wall.GetName(), wall.displayedText());
}

}  // namespace
}  // namespace orvella
