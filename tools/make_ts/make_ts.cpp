// Build-time generator: turns the string master table into one id-based Qt translation source per
// user-interface language, for lrelease to compile.
//   orvella_make_ts <output folder> <table.tsv>...
// The master table is kept in several files, one per area of the program; together they must
// name each id once. Writes orvella_en.ts, orvella_ko.ts and orvella_zh_CN.ts; a faulty table
// fails the build.

#include <cstdio>
#include <set>

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "tools/make_ts/string_table.h"

namespace {

using orvella::strings_table::Row;

struct Output {
  int language;
  const char* locale;
  const char* file;
};

constexpr Output kOutputs[] = {
    {orvella::strings_table::kEnglish, "en_US", "orvella_en.ts"},
    {orvella::strings_table::kKorean, "ko_KR", "orvella_ko.ts"},
    {orvella::strings_table::kChinese, "zh_CN", "orvella_zh_CN.ts"},
};

bool writeTs(const std::vector<Row>& rows, const Output& out, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
  xml.writeStartElement(QStringLiteral("TS"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
  xml.writeAttribute(QStringLiteral("language"), QString::fromLatin1(out.locale));
  xml.writeAttribute(QStringLiteral("sourcelanguage"), QStringLiteral("en_US"));
  xml.writeStartElement(QStringLiteral("context"));
  xml.writeTextElement(QStringLiteral("name"), QString());
  for (const Row& row : rows) {
    xml.writeStartElement(QStringLiteral("message"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(row.id));
    xml.writeTextElement(QStringLiteral("source"), row.text[orvella::strings_table::kEnglish]);
    xml.writeTextElement(QStringLiteral("translation"), row.text[out.language]);
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return !xml.hasError() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: orvella_make_ts <output folder> <table.tsv>...\n");
    return 2;
  }
  std::vector<Row> rows;
  std::set<int> seen;
  for (int n = 2; n < argc; ++n) {
    QFile table(QString::fromLocal8Bit(argv[n]));
    if (!table.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot read\n", argv[n]);
      return 1;
    }
    QString error;
    const auto part = orvella::strings_table::parse(table.readAll(), &error);
    if (!part) {
      std::fprintf(stderr, "%s: %s\n", argv[n], qPrintable(error));
      return 1;
    }
    for (const Row& row : *part) {
      if (!seen.insert(row.id).second) {
        std::fprintf(stderr, "%s: id %d is in another table too\n", argv[n], row.id);
        return 1;
      }
      rows.push_back(row);
    }
  }
  for (const Output& out : kOutputs) {
    const QString path = QString::fromLocal8Bit(argv[1]) + u'/' + QString::fromLatin1(out.file);
    if (!writeTs(rows, out, path)) {
      std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
