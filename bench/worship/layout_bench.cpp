// Laying worship text out with the real fonts: a whole schedule again (after a style change or
// when the engine attaches) and one long text into its pages.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "platform/strings.h"
#include "tests/support/test_fonts.h"
#include "worship/schedule_model.h"
#include "worship/worship_layout.h"

namespace orvella {
namespace {

// Words of two to four syllables drawn from 1,500 Hangul syllables, about the number a Bible
// uses, so a cold layout measures as many glyphs as a real schedule.
QString koreanText(uint32_t seed, int chars) {
  QString text;
  uint32_t r = seed * 2654435761u + 1;
  const auto next = [&r] { return (r = r * 1664525u + 1013904223u) >> 8; };
  while (text.size() < chars) {
    if (!text.isEmpty()) text += u' ';
    for (uint32_t n = 2 + next() % 3; n > 0; --n) text += QChar(char16_t(0xAC00 + next() % 1500 * 7));
  }
  return text.left(chars).trimmed();
}

WorshipSettings hangulSettings() {
  WorshipSettings s;
  SetDefaultStyles(&s, 1, kLanguageKorean);
  for (stFontDesc& font : s.fonts) setFaceName(font, test::kTestHangul);
  return s;
}

// About `chars` characters of hymn verses: numbered sections of four lines.
QString hymnText(int chars) {
  QStringList lines;
  for (int i = 0; lines.join("  ").size() < chars; ++i)
    lines << (i % 4 == 0 ? QString::number(i / 4 % 9 + 1) + " " : QString()) + koreanText(uint32_t(i), 24);
  return lines.join("  ").left(chars).trimmed();
}

// About `chars` characters of alternating leader and congregation parts.
QString readingText(int chars) {
  QStringList lines;
  for (int i = 0; lines.join("  ").size() < chars; ++i)
    lines << QString(i % 2 ? "회중 : " : "사회 : ") + koreanText(uint32_t(i), 60);
  return lines.join("  ").left(chars).trimmed();
}

std::unique_ptr<WorshipDef> item(int32_t kind, const QString& table, const QString& content) {
  return makeResultItem({1, kind == kWorshipBible ? QStringList{"창", "1", "1", content}
                                                  : QStringList{"1", "title", content}},
                        {kind, table, {}}, 0, 0);
}

// 194 one-verse passages of about 60 characters and three hymns and three readings of about
// 2,000 characters each. Cold: the metrics are measured anew in every run, as at the first layout.
void BM_RelayoutSchedule(benchmark::State& state, bool cold) {
  test::pinTestFonts();
  const WorshipSettings settings = hangulSettings();
  FontCharMetrics metrics;
  WorshipLayoutHooks hooks(&settings, &metrics);
  ScheduleModel model(&hooks);
  for (int i = 0; i < 194; ++i) model.append(item(kWorshipBible, "[KORNKRV]", koreanText(uint32_t(i), 60)));
  for (int i = 0; i < 3; ++i) {
    model.append(item(kWorshipHymn, "[HYMN]", hymnText(2000)));
    model.append(item(kWorshipReading, "[VERSICLE]", readingText(2000)));
  }
  for (auto _ : state) {
    if (cold) metrics = FontCharMetrics();
    model.relayoutAll();
  }
  state.counters["items"] = double(model.size());
}
BENCHMARK_CAPTURE(BM_RelayoutSchedule, warm, false)->Name("relayout_200_items")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RelayoutSchedule, cold, true)->Name("relayout_200_items_cold")->Unit(benchmark::kMillisecond);

// One 2,000-character text laid out and, for a hymn, divided into its preview pages; cold as above.
void BM_LongText(benchmark::State& state, int32_t kind, const QString& table, const QString& content,
                 bool cold) {
  test::pinTestFonts();
  const WorshipSettings settings = hangulSettings();
  FontCharMetrics metrics;
  const WorshipOutput output;
  const std::unique_ptr<WorshipDef> text = item(kind, table, content);
  size_t pages = 0;
  for (auto _ : state) {
    if (cold) metrics = FontCharMetrics();
    LayoutWorshipItem(text.get(), settings, output, metrics);
    pages = previewPages(*text, settings.play.styles[StyleIndex(settings.play, text.get())].linesPerPage).size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["lines"] = text->lineCount;
  state.counters["parts"] = text->markerCount;
  if (pages) state.counters["pages"] = double(pages);
}
BENCHMARK_CAPTURE(BM_LongText, reading, kWorshipReading, QStringLiteral("[VERSICLE]"), readingText(2000), false)
    ->Name("reading_2000_chars")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongText, reading_cold, kWorshipReading, QStringLiteral("[VERSICLE]"), readingText(2000), true)
    ->Name("reading_2000_chars_cold")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongText, hymn, kWorshipHymn, QStringLiteral("[HYMN]"), hymnText(2000), false)
    ->Name("hymn_2000_chars_into_pages")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongText, hymn_cold, kWorshipHymn, QStringLiteral("[HYMN]"), hymnText(2000), true)
    ->Name("hymn_2000_chars_into_pages_cold")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvella
