/*
 * Settings are kept in INI text files, and these tests fix the exact bytes that reading and
 * writing them may produce. Binary blocks travel as hex text with a trailing checksum through the
 * same files as plain string values. Reads must leave the caller's buffer alone on failure, and
 * writes must keep unrelated lines, line endings and, where the value allows it, the encoding.
 * Most file tests work in a temporary home, comparing the whole file after a write, while the
 * parser tests go through parse, setValue and serialize in memory.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <QFile>

#include "platform/ansi_codec.h"
#include "platform/files.h"
#include "platform/profile_struct.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using test::readFile;
using test::writeFile;

// The fixture folder comes from the environment. With ORVELLA_FIXTURES unset the path starts at
// /profile/, and tests that need a fixture fail.
QString fixture(const char* name) {
  return qEnvironmentVariable("ORVELLA_FIXTURES") + "/profile/" + QString::fromLatin1(name);
}

// Builds the expected bytes by hand, independent of the code under test: the byte-order mark, then
// each UTF-16 unit low byte first, so '[' becomes 5B 00.
QByteArray utf16Le(const QString& text) {
  QByteArray out("\xFF\xFE");
  for (QChar c : text) {
    out.append(static_cast<char>(c.unicode() & 0xFF));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
  return out;
}

// A fixed seed gives the same bytes on each run, so a failing block can be reproduced.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

// Restores the process-wide code page a test changes.
struct CodePageScope {
  // The member initializer reads the current page before the body changes it; the other order
  // would save the new page.
  explicit CodePageScope(AnsiCodePage cp) : saved(ansiCodePage()) { setAnsiCodePage(cp); }
  // Also runs when an ASSERT leaves the test early, which a reset call at the end of the test
  // would miss.
  ~CodePageScope() { setAnsiCodePage(saved); }
  AnsiCodePage saved;
};

TEST(ProfileStruct, EncodesHexAndByteSum) {
  // The checksum is the byte sum modulo 256, written as two more hex digits. An empty block is
  // therefore "00", not an empty string, and decodes successfully into zero bytes.
  struct Case { std::vector<uint8_t> bytes; const char* text; };
  const Case cases[] = {
      {{}, "00"},
      {{0x01, 0xAB, 0xFF}, "01ABFFAB"},  // 0x01 + 0xAB + 0xFF = 0x1AB
      {{0x00, 0x0F, 0xF0}, "000FF0FF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeProfileStruct(c.bytes.data(), c.bytes.size()), QLatin1String(c.text));
    // The 0x55 filler differs from the expected bytes, so a decoder that returned true without
    // writing would be caught.
    std::vector<uint8_t> back(c.bytes.size(), 0x55);
    EXPECT_TRUE(decodeProfileStruct(QString(c.text), back.data(), back.size())) << c.text;
    EXPECT_EQ(back, c.bytes) << c.text;
  }
}

TEST(ProfileStruct, DecodeRefusesDamagedTextAndKeepsTheBuffer) {
  // Three bytes need exactly eight characters: six for data and two for the checksum. The rows
  // with a space or a plus sign have the right length, so they catch a number parser that
  // tolerates such characters. "01ABFEAB" fails because its bytes add up to 0x1AA, which calls for
  // AA.
  struct Case { const char* text; bool ok; };
  const Case cases[] = {
      {"01abffab", true},   // lower case as some editors leave it
      {"01aBFfAb", true},
      {"01ABFFAC", false},  // checksum off by one
      {"01ABFEAB", false},  // a data byte changed
      {"01ABFF", false},    // checksum missing
      {"01ABFFAB00", false},
      {"01ABFFA", false},
      {"", false},
      {"01AGFFAB", false},
      {"01 BFFAB", false},
      {"+1ABFFAB", false},
  };
  for (const Case& c : cases) {
    uint8_t buf[3] = {7, 7, 7};
    EXPECT_EQ(decodeProfileStruct(QString(c.text), buf, 3), c.ok) << c.text;
    if (!c.ok) {
      // Three sevens make 21, so a refused text has not left a partly decoded block behind.
      EXPECT_EQ(buf[0] + buf[1] + buf[2], 21) << c.text;
    }
  }
  // A full-width digit is not a hex digit.
  uint8_t one = 7;
  // Four characters is the right length for one byte, and read as zeros they would even match the
  // checksum, so just the strict digit test can refuse them.
  EXPECT_FALSE(decodeProfileStruct(QString::fromUtf8("\uFF10\uFF10""00"), &one, 1));
  EXPECT_EQ(one, 7);
}

TEST(ProfileStruct, SettingsBlocksRoundTripThroughTheFile) {
  test::TempHome home;
  // The larger block becomes a single value of 8326 characters (4162 * 2 + 2), so the file code
  // must not cut long lines. Each size gets its own file because the expected text is that of a
  // newly created one.
  for (size_t size : {size_t(590), size_t(4162)}) {
    const QString file = home.path(QString("block%1.ini").arg(size));
    const std::vector<uint8_t> block = randomBytes(size, static_cast<unsigned>(size));
    ASSERT_TRUE(writeProfileStruct(file, "LMX_DATA_INI", "default attribute", block.data(), size));
    // A new file is plain ASCII with CR LF and no byte-order mark.
    EXPECT_EQ(readFile(file), "[LMX_DATA_INI]\r\ndefault attribute=" +
                                  encodeProfileStruct(block.data(), size).toLatin1() + "\r\n");
    std::vector<uint8_t> back(size, 0);
    ASSERT_TRUE(readProfileStruct(file, "LMX_DATA_INI", "default attribute", back.data(), size));
    EXPECT_EQ(back, block);
  }
}

TEST(ProfileStruct, DamagedFileGivesFalseAndIsNotRewritten) {
  test::TempHome home;
  const std::vector<uint8_t> env = randomBytes(590, 1);
  const QByteArray good = encodeProfileStruct(env.data(), env.size()).toLatin1();
  QByteArray badSum = good;
  // Picks a digit that differs from the present one, so the checksum is wrong whatever the random
  // block adds up to.
  badSum[badSum.size() - 1] = badSum.back() == '0' ? '1' : '0';
  QByteArray nonHex = good;
  // Offset 10 is the first digit of the sixth byte, so decoding meets the bad digit after several
  // good ones.
  nonHex[10] = 'x';
  // The size is what the reader asks for, not what the file holds: the "length" row stores an
  // intact 590-byte block and asks for 4162, which must fail just as damaged text does.
  struct Case { const char* name; QByteArray text; size_t size; };
  const Case cases[] = {
      {"checksum", "[LMX_ENV_INI]\r\nenv_ini=" + badSum + "\r\n", 590},
      {"non-hex", "[LMX_ENV_INI]\r\nenv_ini=" + nonHex + "\r\n", 590},
      {"length", "[LMX_ENV_INI]\r\nenv_ini=" + good + "\r\n", 4162},
      {"cut short", "[LMX_ENV_INI]\r\nenv_ini=" + good.left(500) + "\r\n", 590},
      {"no key", "[LMX_ENV_INI]\r\nenv=" + good + "\r\n", 590},
      {"no section", "[LMX_DATA_INI]\r\nenv_ini=" + good + "\r\n", 590},
      {"commented", "[LMX_ENV_INI]\r\n;env_ini=" + good + "\r\n", 590},
  };
  for (const Case& c : cases) {
    const QString file = home.path("lmxenv.ini");
    ASSERT_TRUE(writeFile(file, c.text));
    std::vector<uint8_t> buf(c.size, 0xEE);
    EXPECT_FALSE(readProfileStruct(file, "LMX_ENV_INI", "env_ini", buf.data(), buf.size()))
        << c.name;
    // Callers can fill the buffer with defaults first and still have them after a failed read.
    EXPECT_EQ(buf, std::vector<uint8_t>(c.size, 0xEE)) << c.name;
    EXPECT_EQ(readFile(file), c.text) << c.name;
  }
  std::vector<uint8_t> buf(590, 0xEE);
  const QString missing = home.path("missing.ini");
  EXPECT_FALSE(readProfileStruct(missing, "LMX_ENV_INI", "env_ini", buf.data(), buf.size()));
  // A read must not create the file it failed to find.
  EXPECT_FALSE(FileExists(missing));
}

TEST(ProfileFile, WritesChangeOnlyTheirLine) {
  struct Write { const char* section; const char* key; const char* value; };
  // Writes are applied in order to one parsed file. A replaced key keeps its spelling in the file
  // but loses the padding around it, so "  Key =  old " becomes "Key=new". A new key goes after
  // the section's last key, or right below the header if there is none, as in the row where "no
  // equals" and "=novalue" do not count as keys.
  struct Case { const char* name; QByteArray before; std::vector<Write> writes; QByteArray after; };
  const Case cases[] = {
      {"new file", "", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
      {"existing key, spelled as in the file", "[s]\r\n  Key =  old \r\nz=1\r\n",
       {{"S", "KEY", "new"}}, "[s]\r\nKey=new\r\nz=1\r\n"},
      {"after the section's last key, not after its trailing comment",
       "[S]\r\na=1\r\n\r\n; about T\r\n[T]\r\nc=3\r\n", {{"S", "b", "2"}},
       "[S]\r\na=1\r\nb=2\r\n\r\n; about T\r\n[T]\r\nc=3\r\n"},
      {"header without keys, no final line break", "[S]", {{"S", "a", "1"}}, "[S]\r\na=1\r\n"},
      {"new section after a last line without a break", "[S]\r\na=1", {{"T", "k", "v"}},
       "[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
      {"last line cut after its CR", "[S]\r\na=1\r", {{"S", "b", "2"}}, "[S]\r\na=1\r\nb=2\r\n"},
      {"LF file gets LF lines", "[S]\na=1\n", {{"S", "b", "2"}, {"T", "c", "3"}},
       "[S]\na=1\nb=2\n[T]\nc=3\n"},
      {"first of two equal sections", "[S]\r\na=1\r\n[S]\r\na=2\r\n", {{"s", "A", "9"}},
       "[S]\r\na=9\r\n[S]\r\na=2\r\n"},
      {"UTF-8 byte-order mark kept", "\xEF\xBB\xBF[S]\r\n", {{"S", "a", "\xEC\x97\xB4"}},
       "\xEF\xBB\xBF[S]\r\na=\xEC\x97\xB4\r\n"},
      {"unknown lines and bytes kept", "junk\x01\r\n[S]\r\nno equals\r\n=novalue\r\n",
       {{"S", "a", "1"}}, "junk\x01\r\n[S]\r\na=1\r\nno equals\r\n=novalue\r\n"},
  };
  for (const Case& c : cases) {
    ProfileFile f = ProfileFile::parse(c.before);
    // Parsing alone must lose nothing: with no write, the output is the input byte for byte,
    // including junk lines and a missing final line break.
    EXPECT_EQ(f.serialize(), c.before) << c.name;
    for (const Write& w : c.writes)
      EXPECT_TRUE(f.setValue(QString::fromUtf8(w.section), QString::fromUtf8(w.key),
                             QString::fromUtf8(w.value)))
          << c.name;
    EXPECT_EQ(f.serialize(), c.after) << c.name;
  }
}

TEST(ProfileFile, RefusesWhatTheFileCannotHold) {
  // Each row would change meaning once written as text: a line break starts a new line, ']' ends
  // the section name early, '=' ends the key, ';' turns the line into a comment, and outer spaces
  // are trimmed on reading, so the key would not be found again.
  struct Case { QString section, key, value; };
  const Case cases[] = {
      {"S", "k", "a\r\n[EVIL]\r\nx=1"}, {"S", "k", "a\nb"}, {"S", "k", QString("a") + QChar(0)},
      {"S]", "k", "v"}, {"S\r\n", "k", "v"}, {"", "k", "v"}, {" S", "k", "v"},
      {"S", "", "v"}, {"S", "k=x", "v"}, {"S", "[k]", "v"}, {"S", ";k", "v"}, {"S", "k ", "v"},
  };
  test::TempHome home;
  const QString file = home.path("a.ini");
  const QByteArray before = "[S]\r\nk=old\r\n";
  ASSERT_TRUE(writeFile(file, before));
  for (const Case& c : cases) {
    EXPECT_FALSE(writeProfileString(file, c.section, c.key, c.value)) << c.section.toStdString()
                                                                      << "|" << c.key.toStdString();
    // Checked after each row, so a refusal has to come before the existing file is touched.
    EXPECT_EQ(readFile(file), before);
  }
}

TEST(ProfileFile, ReadsMatchCaseInsensitivelyAndTrimValues) {
  struct Case { const char* section; const char* key; bool found; const char* value; };
  const Case cases[] = {
      {"LMX_PROJECT_INI", "Workspace", true, "/home/op/Workspaces"},
      {"Lmx_Project_Ini", "WORKSPACE", true, "/home/op/Workspaces"},
      // The commented line does not count, and the second copy of the section is never reached.
      {"LMX_PROJECT_INI", "Project", false, ""},
      {"other", "key", true, "other section"},
      {"OTHER", "Workspace", false, ""},
      {"NONE", "Key", false, ""},
      {"LMX_PROJECT_INI", "just some text", false, ""},
  };
  for (const Case& c : cases) {
    // The preset text shows that a failed lookup leaves the output alone, so a caller may put its
    // default there beforehand.
    QString v = "untouched";
    EXPECT_EQ(readProfileString(fixture("mixed.ini"), c.section, c.key, &v), c.found) << c.key;
    EXPECT_EQ(v, c.found ? QString::fromUtf8(c.value) : QString("untouched")) << c.key;
  }
  QString v;
  EXPECT_FALSE(readProfileString(fixture("missing.ini"), "OTHER", "Key", &v));
}

TEST(ProfileFile, UpdateKeepsCommentsOtherSectionsAndCrLf) {
  test::TempHome home;
  const QString file = home.path("lmxproject.ini");
  const QByteArray before = readFile(fixture("mixed.ini"));
  // An empty fixture would offer no line to replace below, so the test stops here.
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(writeFile(file, before));
  ASSERT_TRUE(writeProfileString(file, "LMX_PROJECT_INI", "Workspace", "/w"));
  ASSERT_TRUE(writeProfileString(file, "LMX_PROJECT_INI", "Project", "/w/p/project.lmxprj"));
  // The expected file is the original with one line swapped, so any other changed byte fails the
  // comparison. The new Project key lands directly after Workspace, and the padding around the
  // rewritten key and value is gone.
  QByteArray expected = before;
  expected.replace("  Workspace =  /home/op/Workspaces  \r\n",
                   "Workspace=/w\r\nProject=/w/p/project.lmxprj\r\n");
  EXPECT_EQ(readFile(file), expected);
}

TEST(ProfileFile, WindowsUnicodeFileStaysUtf16) {
  test::TempHome home;
  const QString file = home.path("lmxproject.ini");
  const QByteArray before = readFile(fixture("windows_unicode.ini"));
  // Makes sure the fixture really starts with the UTF-16 little-endian mark; otherwise the final
  // comparison would test another encoding path.
  ASSERT_TRUE(before.startsWith("\xFF\xFE"));
  ASSERT_TRUE(writeFile(file, before));
  QString v;
  ASSERT_TRUE(readProfileString(file, "LMX_PROJECT_INI", "Workspace", &v));
  EXPECT_EQ(v, QString::fromUtf8("D:\\방송 자료\\Workspaces"));

  ASSERT_TRUE(writeProfileString(file, "LMX_PROJECT_INI", "Project", QString::fromUtf8("/홈/p")));
  ASSERT_TRUE(writeProfileString(file, "NEW", "k", "v"));
  // The changed line and the new section must be in UTF-16 as well, with a single mark at the
  // start; appending them as 8-bit text would corrupt the file.
  EXPECT_EQ(readFile(file),
            utf16Le(QString::fromUtf8("[LMX_PROJECT_INI]\r\n"
                                      "Workspace=D:\\방송 자료\\Workspaces\r\n"
                                      "Project=/홈/p\r\n"
                                      "[NEW]\r\nk=v\r\n")));
}

TEST(ProfileFile, AnsiFileIsReadInTheCodePageAndKeepsItsForm) {
  // Has to be set before the first read, since an ANSI file carries no mark that names its code
  // page.
  CodePageScope korean(AnsiCodePage::Cp949);
  test::TempHome home;
  const QString file = home.path("lmxproject.ini");
  const QByteArray before = readFile(fixture("korean_ansi.ini"));
  ASSERT_TRUE(writeFile(file, before));
  QString v;
  ASSERT_TRUE(readProfileString(file, "LMX_PROJECT_INI", "Workspace", &v));
  EXPECT_EQ(v, QString::fromUtf8("D:\\방송\\Workspaces"));

  // A value the code page holds: the file stays CP949, the old line byte for byte.
  const QString value = QString::fromUtf8("/방송/p");
  ASSERT_TRUE(writeProfileString(file, "LMX_PROJECT_INI", "Project", value));
  // Comparing with the original bytes plus one line shows that the old text was not altered by
  // decoding and encoding it again.
  EXPECT_EQ(readFile(file), before + "Project=/\xB9\xE6\xBC\xDB/p\r\n");

  // A value CP949 cannot hold would become '?': the file turns into UTF-8 instead.
  const QString emoji = QString::fromUtf8("/\U0001F3A4");
  ASSERT_TRUE(writeProfileString(file, "LMX_PROJECT_INI", "Project", emoji));
  EXPECT_EQ(readFile(file),
            QString::fromUtf8("[LMX_PROJECT_INI]\r\nWorkspace=D:\\방송\\Workspaces\r\nProject=")
                    .toUtf8() + emoji.toUtf8() + "\r\n");
  // CP949 is still the active page here, so the reader has to recognise the converted file as
  // UTF-8 by its content, as it has no byte-order mark.
  ASSERT_TRUE(readProfileString(file, "LMX_PROJECT_INI", "Workspace", &v));
  EXPECT_EQ(v, QString::fromUtf8("D:\\방송\\Workspaces"));
}

TEST(ProfileFile, AnsiFileThatWouldPassForUtf8IsWrittenAsUtf8) {
  CodePageScope western(AnsiCodePage::Cp1252);
  // "\xC3\xA9" is "Ã©" in CP1252; only the lone "\xE9" keeps the file from being UTF-8.
  ProfileFile f = ProfileFile::parse("[S]\r\na=\xC3\xA9\r\nb=\xE9\r\n");
  ASSERT_EQ(f.encoding(), ProfileEncoding::Ansi);
  // Removes the one byte that was not valid UTF-8. Kept as CP1252, the remaining C3 A9 would be
  // taken for UTF-8 on the next read and turn into a single "é".
  ASSERT_TRUE(f.setValue(u"S", u"b", u"plain"));
  ProfileFile back = ProfileFile::parse(f.serialize());
  EXPECT_EQ(back.encoding(), ProfileEncoding::Utf8);
  // Still two characters, so the value was converted to UTF-8 (C3 83 C2 A9) and not copied as raw
  // bytes.
  EXPECT_EQ(back.value(u"S", u"a"), QString::fromUtf8("\u00C3\u00A9"));
  EXPECT_EQ(back.value(u"S", u"b"), QString("plain"));
}

TEST(ProfileFile, UnreadableFileIsNeverReplaced) {
  test::TempHome home;
  const QString big = home.path("big.ini");
  // The value alone fills the limit, and the header, key and line breaks push the file nine bytes
  // over it.
  const QByteArray huge = "[S]\r\nk=" + QByteArray(kMaxProfileFileBytes, 'A') + "\r\n";
  ASSERT_TRUE(writeFile(big, huge));
  QString v;
  EXPECT_FALSE(readProfileString(big, "S", "k", &v));
  // A file that cannot be read must not be treated as empty, because writing would then replace
  // its contents with this one key.
  EXPECT_FALSE(writeProfileString(big, "S", "k", "small"));
  EXPECT_EQ(readFile(big).size(), huge.size());

  // A folder in the file's place.
  ASSERT_TRUE(writeFile(home.path("dir.ini/inside"), "x"));
  EXPECT_FALSE(writeProfileString(home.path("dir.ini"), "S", "k", "v"));
  EXPECT_EQ(readFile(home.path("dir.ini/inside")), "x");

  // A write that would make the file too large to read back is refused.
  const QString file = home.path("a.ini");
  ASSERT_TRUE(writeProfileString(file, "S", "k", "v"));
  // The value fits the limit by itself, but not together with the text around it, so the check has
  // to look at the size of the whole file.
  EXPECT_FALSE(writeProfileString(file, "S", "big", QString(kMaxProfileFileBytes, u'B')));
  // The refused write leaves the earlier contents in place, and the file stays readable.
  EXPECT_EQ(readFile(file), "[S]\r\nk=v\r\n");
}

}  // namespace
}  // namespace orvella
