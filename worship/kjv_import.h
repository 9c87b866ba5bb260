#pragma once

#include <vector>

#include <QByteArrayView>
#include <QString>

// The King James text of a first start, from Debian's public-domain "bible" program: with -f it
// prints every verse on a line of its own, "Ge1:1 In the beginning ...". Its book names map onto
// the databases' Korean abbreviations by their canonical order.
namespace orvella {

class WorshipDatabase;

struct KjvVerse {
  int book = 0;  // canonical index, 0 Genesis ... 65 Revelation
  int chapter = 0;
  int verse = 0;
  QString text;
};

// Reads the program's output. Books are told apart by their name changing from one line to the
// next; anything but the 66 books in order, each with positive chapter and verse numbers, fails.
bool parseKjvText(QByteArrayView output, std::vector<KjvVerse>* verses, QString* error);

struct KjvSource {
  QString program = QStringLiteral("bible");
  int timeoutMs = 120000;
};

// Runs the program (from "/", so no stray data file in the working folder is read) and writes
// every verse into "[ENGKJV]" with IDs from 1 in canonical order.
bool fillKjv(WorshipDatabase& db, const KjvSource& source, QString* error);

}  // namespace orvella
