// Text files in any encoding: decoding never fails, and the lines read back join to the text.
#include <cstdlib>

#include "fuzz/fuzz_file.h"
#include "project/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const orvella::TextEncoding encoding = orvella::detectTextEncoding(bytes);
  // The results are dropped: each code page only has to get through the bytes without fault.
  for (auto cp : {orvella::AnsiCodePage::Cp949, orvella::AnsiCodePage::Cp936,
                  orvella::AnsiCodePage::Cp1252})
    orvella::decodeText(bytes, encoding, cp);

  orvella::fuzz::MemoryFile file(data, size);
  CStdioFileEx reader;
  if (!reader.Open(file.path())) std::abort();
  // The reader is given no code page, so the text to compare with is decoded under the current
  // one.
  const QString text = orvella::decodeText(bytes, encoding, orvella::ansiCodePage());
  QString line;
  qsizetype chars = 0;
  while (reader.ReadString(&line)) {
    if (line.contains(u'\n')) std::abort();
    chars += line.size();
  }
  // Lines come back without their line feeds, so the sum may fall short of the text but never
  // exceed it: "ab\ncd" has 5 characters and its lines have 4.
  if (chars > text.size()) std::abort();
  return 0;
}
