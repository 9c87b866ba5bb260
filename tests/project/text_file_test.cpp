/*
 * Checks how CStdioFileEx recognises a text file's encoding and hands out its lines, using small
 * files written byte by byte. Open settles the encoding, and ReadString then returns one line per
 * call until it reports the end. The ANSI code page is a setting shared by all files, so it has to
 * be set before a file is opened. decodeText is also called directly for damaged input.
 */
#include "project/text_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::writeFile;

// Takes numbers instead of a string literal, because UTF-16 test data contains zero bytes that
// would end a C string.
QByteArray bytes(std::initializer_list<uint8_t> list) {
  QByteArray out;
  for (uint8_t b : list) out.append(static_cast<char>(b));
  return out;
}

QStringList readLines(const QString& path) {
  CStdioFileEx file;
  EXPECT_TRUE(file.Open(path));
  QStringList lines;
  QString line;
  while (file.ReadString(&line)) lines << line;
  return lines;
}

// One file's content with the code page in force, the encoding that must be detected and the lines
// that must come out.
struct Case {
  const char* name;
  QByteArray data;
  AnsiCodePage ansi;
  TextEncoding encoding;
  QStringList lines;
};

TEST(TextFile, ReadsEachEncodingLineByLine) {
  const QString longLine = QString(2500, QChar(u'한'));  // 7,500 bytes in UTF-8
  // A byte order mark decides the encoding. Without one, bytes that are valid UTF-8 count as UTF-8
  // even if a code page such as Cp949 is set, and anything else is read in that code page; plain
  // ASCII and an empty file thus report UTF-8. A line ends at LF and loses one CR directly before
  // it, so "c\r\r\n" gives "c\r". An odd last byte in UTF-16 becomes one replacement character.
  const Case cases[] = {
      {"utf16le bom", bytes({0xFF, 0xFE, 'A', 0, 'B', 0, '\r', 0, '\n', 0, 'C', 0}),
       AnsiCodePage::Cp1252, TextEncoding::Utf16Le, {"AB", "C"}},
      {"utf16be bom", bytes({0xFE, 0xFF, 0, 'A', 0, 'B', 0, '\n', 0xD5, 0x5C}),
       AnsiCodePage::Cp1252, TextEncoding::Utf16Be, {"AB", QString(QChar(0xD55C))}},
      {"utf16 odd byte count", bytes({0xFF, 0xFE, 'A', 0, 'B'}), AnsiCodePage::Cp1252,
       TextEncoding::Utf16Le, {QString("A") + QChar(QChar::ReplacementCharacter)}},
      {"utf16 surrogate pair", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), AnsiCodePage::Cp1252,
       TextEncoding::Utf16Le, {QString::fromUtf8("\xF0\x9F\x98\x80")}},
      {"utf8 bom dropped", QByteArray("\xEF\xBB\xBF\xED\x95\x9C\r\nx"), AnsiCodePage::Cp1252,
       TextEncoding::Utf8Bom, {QString(QChar(0xD55C)), "x"}},
      {"utf8 without bom", QByteArray("caf\xC3\xA9\n"), AnsiCodePage::Cp949, TextEncoding::Utf8,
       {QString::fromUtf8("caf\xC3\xA9")}},
      {"cp949 without bom", QByteArray("\xB0\xA1\xB3\xAA\r\n\xB4\xD9"), AnsiCodePage::Cp949,
       TextEncoding::Ansi, {QString::fromUtf8("가나"), QString::fromUtf8("다")}},
      {"cp1252 without bom", QByteArray("\x93q\x94\n"), AnsiCodePage::Cp1252, TextEncoding::Ansi,
       {QString::fromUtf8("\xE2\x80\x9Cq\xE2\x80\x9D")}},
      {"cp936 without bom", QByteArray("\xD6\xD0\xCE\xC4"), AnsiCodePage::Cp936,
       TextEncoding::Ansi, {QString::fromUtf8("中文")}},
      {"last line without line end", QByteArray("a\r\nb"), AnsiCodePage::Cp1252,
       TextEncoding::Utf8, {"a", "b"}},
      {"lone cr at the end of a line", QByteArray("a\r"), AnsiCodePage::Cp1252, TextEncoding::Utf8,
       {"a"}},
      {"cr inside a line stays, cr cr lf loses one", QByteArray("a\rb\nc\r\r\n"),
       AnsiCodePage::Cp1252, TextEncoding::Utf8, {"a\rb", "c\r"}},
      {"blank lines kept, no empty last line", QByteArray("a\n\n\nb\n"), AnsiCodePage::Cp1252,
       TextEncoding::Utf8, {"a", "", "", "b"}},
      {"long multi-byte line stays whole", longLine.toUtf8() + "\nz", AnsiCodePage::Cp949,
       TextEncoding::Utf8, {longLine, "z"}},
      {"empty file", QByteArray(), AnsiCodePage::Cp1252, TextEncoding::Utf8, {}},
      {"bom only", bytes({0xFF, 0xFE}), AnsiCodePage::Cp1252, TextEncoding::Utf16Le, {}},
  };
  test::TempHome home;
  // The code page outlives this test, so the old one is kept and put back after the loop.
  const AnsiCodePage saved = ansiCodePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = home.path("t.txt");
    ASSERT_TRUE(writeFile(path, c.data));
    setAnsiCodePage(c.ansi);
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.encoding(), c.encoding);
    QStringList lines;
    QString line;
    while (file.ReadString(&line)) lines << line;
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(file.ReadString(&line));  // stays at the end
  }
  setAnsiCodePage(saved);
}

// Damage costs one replacement character and not the line or the file: the text before the bad
// byte comes out unchanged.
TEST(TextFile, InvalidBytesBecomeReplacementCharacters) {
  // A lone CP949 lead byte at the end: the rest of the line survives.
  EXPECT_EQ(decodeText("ab\xB0", TextEncoding::Ansi, AnsiCodePage::Cp949),
            QString("ab") + QChar(QChar::ReplacementCharacter));
  // The literal is split because a hex escape takes every hex digit that follows, and the letter a
  // would be read as part of \xBF.
  EXPECT_EQ(decodeText("\xEF\xBB\xBF" "a\xFF", TextEncoding::Utf8Bom, AnsiCodePage::Cp1252),
            QString("a") + QChar(QChar::ReplacementCharacter));
}

TEST(TextFile, OpenRefusesWhatIsNotARegularFile) {
  test::TempHome home;
  CStdioFileEx file;
  QString error;
  EXPECT_FALSE(file.Open(home.path("missing.txt"), &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(QDir().mkpath(home.path("folder")));
  EXPECT_FALSE(file.Open(home.path("folder")));
  QString line;
  // After a failed Open there is nothing to read, so ReadString reports the end at once.
  EXPECT_FALSE(file.ReadString(&line));
}

TEST(TextFile, ReopeningStartsAgain) {
  test::TempHome home;
  ASSERT_TRUE(writeFile(home.path("a.txt"), "one\ntwo\n"));
  ASSERT_TRUE(writeFile(home.path("b.txt"), "three"));
  CStdioFileEx file;
  QString line;
  ASSERT_TRUE(file.Open(home.path("a.txt")));
  ASSERT_TRUE(file.ReadString(&line));
  // "two" is still unread at this point. Opening the second file must drop it, or it would come
  // out ahead of "three".
  ASSERT_TRUE(file.Open(home.path("b.txt")));
  ASSERT_TRUE(file.ReadString(&line));
  EXPECT_EQ(line, "three");
  EXPECT_EQ(readLines(home.path("a.txt")), QStringList({"one", "two"}));
}

}  // namespace
}  // namespace orvella
