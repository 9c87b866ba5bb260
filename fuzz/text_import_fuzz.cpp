// Text import past decoding: the pages any text makes. The first two bytes choose the lines per
// page and the right edge; the rest is UTF-8 text. Every page holds characters of the text, none
// is a lone break or space, and a line-mode page holds fewer breaks than its count of lines.
#include <cstdlib>

#include <QString>

#include "project/text_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (size_t{1} << 16)) return 0;
  orvella::TextImportSettings settings;
  settings.linesPerPage = orvella::kMinImportLines + data[0] % orvella::kMaxImportLines;
  settings.x = 100.0f;
  settings.y = 900.0f;
  settings.right = 120 + data[1] * 7;
  const QString text = orvella::normalizeImportText(
      QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2)));
  // What the rules leave may still hold a LF after a CR ("\r\n\n") or two spaces (one from a tab).
  if (text.contains(QStringLiteral("\r\r")) || text.contains(u'\t')) std::abort();
  stAttribute block{};
  block.font.desc.pointSize = 24 + data[1] % 64;
  const auto pages = orvella::makeImportPages(text, block, settings);
  const bool marked = orvella::isMarkedText(text);
  size_t total = 0;
  for (const auto& page : pages) {
    if (page.empty()) std::abort();
    int breaks = 0;
    for (const stCharAttr& c : page) breaks += (c.code & 0xFFFF) == u'\r';
    // Line mode makes no page of one break or space; a marked piece is a page whatever it holds.
    const bool lone = page.size() == 1 && ((page[0].code & 0xFFFF) == u'\r' || (page[0].code & 0xFFFF) == u' ');
    if (!marked && (lone || breaks >= settings.linesPerPage)) std::abort();
    total += page.size();
  }
  if (total > static_cast<size_t>(text.size())) std::abort();
  return 0;
}
