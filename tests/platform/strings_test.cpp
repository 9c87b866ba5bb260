/*
 * Checks the interface texts from the table files through to what a caller gets from loadString.
 * One group installs a language and reads back texts, Qt's own strings and locale names; the other
 * feeds small byte tables to the parser and the master table. The installed language and the
 * default QLocale are shared by the whole process, so tests install what they need and those that
 * disturb the default locale put it back. Tests on the UiLanguage fixture have an application
 * object; the plain ones run without.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "resources/string_ids.h"
#include "tools/make_ts/string_table.h"

namespace orvella {
namespace {

namespace table = strings_table;

// Must keep the order of the text columns in table::Row, because one index is used for both.
constexpr uint16_t kLanguages[] = {kLanguageEnglish, kLanguageKorean, kLanguageChinese};

// installTranslator needs an application object.
class UiLanguage : public ::testing::Test {
 protected:
  // QCoreApplication keeps references to argc and argv, so they must outlive it. Members are built
  // in declaration order and destroyed in reverse, which is why app_ comes last.
  int argc_ = 1;
  char name_[16] = "tests_platform";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication app_{argc_, argv_};
};

TEST_F(UiLanguage, EachLanguageGivesItsTexts) {
  struct Case { uint16_t language; int id; const char* text; };
  const Case cases[] = {
      {kLanguageEnglish, 7102, "Save the changes?"},
      {kLanguageEnglish, 7118, " is saved."},
      {kLanguageEnglish, 7119, "Program was not closed properly.\nRecovering from the last modification."},
      {kLanguageEnglish, 100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
      {kLanguageKorean, 7102, "변경 내용을 저장하시겠습니까?"},
      {kLanguageKorean, 7118, " 저장되었습니다."},
      {kLanguageKorean, 7119, "프로그램이 정상적으로 종료되지 않았습니다.\n마지막으로 수정한 내용으로 복구합니다."},
      {kLanguageKorean, 100, "OLE 초기화에 실패했습니다. OLE 라이브러리의 버전이 올바른지 확인하십시오."},
      {kLanguageChinese, 7102, "是否保存更改？"},
      {kLanguageChinese, 7118, " 已保存。"},
      {kLanguageChinese, 7119, "程序上次未正常关闭。\n正在恢复到最后一次修改的内容。"},
      {kLanguageChinese, 100, "OLE 初始化失败。请确认 OLE 库的版本是否正确。"},
  };
  for (const Case& c : cases) {
    // Each language is installed four times in a row, so installing the current one again has to
    // succeed too.
    ASSERT_TRUE(installUiLanguage(c.language)) << c.language;
    EXPECT_EQ(uiLanguage(), c.language);
    EXPECT_EQ(loadString(c.id).toStdString(), c.text) << "language " << c.language << " id " << c.id;
  }
}

// Qt's standard widgets (the colour dialog's page, the file dialog) speak the interface language
// too, and turn back to English with it.
TEST_F(UiLanguage, QtsOwnTextsFollowTheLanguage) {
  // A lambda, so that the lookup is repeated after each switch and uses the translator installed
  // at that moment.
  const auto basicColors = [] { return QCoreApplication::translate("QColorDialog", "&Basic colors"); };
  ASSERT_TRUE(installUiLanguage(kLanguageKorean));
  const QString korean = basicColors();
  ASSERT_TRUE(installUiLanguage(kLanguageChinese));
  const QString chinese = basicColors();
  ASSERT_TRUE(installUiLanguage(kLanguageEnglish));
  EXPECT_EQ(basicColors(), QStringLiteral("&Basic colors"));
  EXPECT_NE(korean, QStringLiteral("&Basic colors"));
  EXPECT_NE(chinese, QStringLiteral("&Basic colors"));
  EXPECT_NE(korean, chinese);
}

// The file dialog's type column and dates: Qt's installed catalogue lacks the type names under
// their Qt 6 context, and the dates follow the default locale, not the interface's.
TEST_F(UiLanguage, TheFileDialogsTypeNamesAndDatesFollowTheLanguage) {
  const auto typeName = [](const char* source, const char* disambiguation = nullptr) {
    return QCoreApplication::translate("QAbstractFileIconProvider", source, disambiguation);
  };
  const struct {
    uint16_t language;
    const char* folder;
    const char* drive;
    const char* am;
  } cases[] = {
      {kLanguageKorean, "폴더", "드라이브", "오전"},
      {kLanguageChinese, "文件夹", "驱动器", "上午"},
      {kLanguageEnglish, "Folder", "Drive", "AM"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(installUiLanguage(c.language));
    // The disambiguation is part of the lookup key: "Folder" is found with this one, while "Drive"
    // is looked up without any.
    EXPECT_EQ(typeName("Folder", "All other platforms").toStdString(), c.folder) << c.language;
    EXPECT_EQ(typeName("Drive").toStdString(), c.drive) << c.language;
    // A default-constructed QLocale copies the process default, so this shows that installing the
    // language changed that default as well.
    EXPECT_EQ(QLocale().amText().toStdString(), c.am) << c.language;
    // A text with no translation comes back as its source.
    EXPECT_EQ(typeName("No such text"), QStringLiteral("No such text")) << c.language;
  }
  // The default locale outlives the fixture; left as it is, it would carry over into later tests.
  QLocale::setDefault(QLocale::c());
}

TEST_F(UiLanguage, UnknownIdsAndOtherLanguagesFallBack) {
  // Before any language is installed the ids themselves come back.
  EXPECT_EQ(loadString(kMsgSaveChanges), QStringLiteral("7102"));

  ASSERT_TRUE(installUiLanguage(kLanguageKorean));
  constexpr int kIdsWithoutString[] = {7101, 0, -5};
  // An id without a string gives its decimal digits, sign included, so -5 comes back as "-5" and
  // not as an empty text.
  for (const int id : kIdsWithoutString) EXPECT_EQ(loadString(id), QString::number(id)) << id;

  // Any other language installs English; switching drops the Korean table.
  ASSERT_TRUE(installUiLanguage(7));
  // The call reports success for 7, yet the language in force is English and not the number asked
  // for.
  EXPECT_EQ(uiLanguage(), kLanguageEnglish);
  EXPECT_EQ(loadString(kMsgProjectCreateFailed), QStringLiteral("Failed to create project."));
}

// Deliberately not on the fixture: with no application object the translator cannot be installed,
// so the call returns false and ids come back as digits. The requested language is still
// remembered, and uiLocale answers in Korean.
TEST(UiLanguageWithoutApplication, IsRefusedButKeptForTheLocale) {
  EXPECT_FALSE(installUiLanguage(kLanguageKorean));
  EXPECT_EQ(uiLocale().amText(), QStringLiteral("오전"));
  EXPECT_EQ(loadString(kMsgSaveChanges), QStringLiteral("7102"));
}

TEST(UiLanguageHelpers, StoredLanguageGivesLanguageAndLocaleId) {
  struct Case { uint16_t stored; uint16_t language; uint32_t localeId; };
  // Only the exact values 4, 9 and 0x12 are accepted. A full locale id such as 0x0412 is not cut
  // down to its language part 0x12; it falls back to 9 like any unknown number. The locale id adds
  // the sublanguage above the low ten bits: 0x0412 is (1 << 10) + 0x12, and 0x0804 is (2 << 10) +
  // 4.
  const Case cases[] = {
      {4, 4, 0x0804}, {9, 9, 0x0409}, {0x12, 0x12, 0x0412}, {7, 9, 0x0409}, {0, 9, 0x0409},
      {0xFFFF, 9, 0x0409}, {0x0412, 9, 0x0409},
  };
  for (const Case& c : cases) {
    const uint16_t language = uiLanguageFromStored(c.stored);
    EXPECT_EQ(language, c.language) << "stored " << c.stored;
    EXPECT_EQ(localeIdForLanguage(language), c.localeId) << "stored " << c.stored;
  }
}

TEST_F(UiLanguage, LocaleFollowsTheLanguageNotTheSystem) {
  // A default that is none of the three languages: if uiLocale took its names from it, German ones
  // would appear and every case would fail.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct Case { uint16_t language; const char* am; const char* pm; const char* monday; };
  const Case cases[] = {
      {kLanguageEnglish, "AM", "PM", "Monday"},
      {kLanguageKorean, "오전", "오후", "월요일"},
      {kLanguageChinese, "上午", "下午", "星期一"},
  };
  for (const Case& c : cases) {
    installUiLanguage(c.language);
    const QLocale locale = uiLocale();
    EXPECT_EQ(locale.amText(), QString::fromUtf8(c.am));
    EXPECT_EQ(locale.pmText(), QString::fromUtf8(c.pm));
    // Qt numbers the days from 1 for Monday to 7 for Sunday.
    EXPECT_EQ(locale.dayName(1), QString::fromUtf8(c.monday));
  }
  QLocale::setDefault(QLocale::c());
}

// Every table file of the master table, read together; an id or a name may appear in one file only.
std::vector<table::Row> readMasterTable() {
  // An unset variable reads as empty, which leaves the path "/resources/strings"; finding no
  // tables there is then reported as a failure.
  const QDir folder(qEnvironmentVariable("ORVELLA_SOURCE_DIR") + QStringLiteral("/resources/strings"));
  const QStringList files = folder.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
  // ADD_FAILURE is used because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns one.
  if (files.isEmpty()) ADD_FAILURE() << "no string tables in " << folder.path().toStdString();
  std::vector<table::Row> rows;
  std::set<int> seen;
  std::set<QString> names;
  for (const QString& name : files) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
      // Going on with the next file lets one run report every faulty table.
      continue;
    }
    QString error;
    auto part = table::parse(file.readAll(), &error);
    if (!part) {
      ADD_FAILURE() << name.toStdString() << ": " << error.toStdString();
      continue;
    }
    for (const table::Row& row : *part) {
      EXPECT_TRUE(seen.insert(row.id).second) << "id " << row.id << " twice, again in "
                                              << name.toStdString();
      // Rows without a name skip the insert, since any number of them may leave it empty.
      EXPECT_TRUE(row.name.isEmpty() || names.insert(row.name).second)
          << row.name.toStdString() << " twice, again in " << name.toStdString();
      rows.push_back(row);
    }
  }
  return rows;
}

// What a caller builds on: leading and trailing blanks, line breaks and printf placeholders.
QString shape(const QString& text) {
  // Builds a short signature to compare: one '<' per leading blank, the number of line breaks, the
  // placeholders in order, one '>' per trailing blank. " is saved." gives "<0", and "%d of %s "
  // gives "0%d%s>". Because the order counts, a translation that swaps two placeholders has a
  // different signature.
  QString s;
  for (qsizetype i = 0; i < text.size() && text[i] == u' '; ++i) s += u'<';
  s += QString::number(text.count(u'\n'));
  static const QRegularExpression kPlaceholder(QStringLiteral("%[-+ 0#]*[0-9.]*[sdufxXc]"));
  for (const auto& m : kPlaceholder.globalMatch(text)) s += m.captured();
  for (qsizetype i = text.size() - 1; i >= 0 && text[i] == u' '; --i) s += u'>';
  return s;
}

TEST_F(UiLanguage, EveryTableEntryLoadsInEveryLanguage) {
  const std::vector<table::Row> rows = readMasterTable();
  ASSERT_FALSE(rows.empty());
  for (int lang = 0; lang < table::kLanguageCount; ++lang) {
    // Language is the outer loop so that each one is installed once and not again for every row.
    ASSERT_TRUE(installUiLanguage(kLanguages[lang]));
    for (const table::Row& row : rows) {
      EXPECT_EQ(loadString(row.id).toStdString(), row.text[lang].toStdString()) << "id " << row.id << " language " << lang;
      // English is the reference. Callers join these texts to others or pass them to printf-style
      // formatting, so a lost blank or a changed placeholder would break them in that language
      // only.
      EXPECT_EQ(shape(row.text[lang]).toStdString(), shape(row.text[table::kEnglish]).toStdString())
          << "id " << row.id << " language " << lang;
    }
  }
}

TEST(StringTableParser, RejectsFaultyTables) {
  const QByteArray header = "id\tEnglish\tKorean\tChinese\n";
  const QByteArray named = "id\tEnglish\tKorean\tChinese\tname\n";
  struct Case { const char* name; QByteArray bytes; };
  // Each table departs from a valid one in a single point, so a case that parses names the check
  // that is gone. Ids run from 1 to 65535, hence 0 and 65536. The byte 0xC7 opens a two-byte UTF-8
  // sequence, but a tab follows it.
  const Case cases[] = {
      {"no header", "7102\ta\tb\tc\n"},
      {"missing text", header + "7102\ta\tb\n"},
      {"empty text", header + "7102\ta\t\tc\n"},
      {"extra field", header + "7102\ta\tb\tc\td\n"},
      {"id not a number", header + "71x2\ta\tb\tc\n"},
      {"id with a sign", header + "+7102\ta\tb\tc\n"},
      {"id zero", header + "0\ta\tb\tc\n"},
      {"id too big", header + "65536\ta\tb\tc\n"},
      {"id twice", header + "7102\ta\tb\tc\n7102\td\te\tf\n"},
      {"unknown escape", header + "7102\ta\\x\tb\tc\n"},
      {"escape at the end", header + "7102\ta\tb\tc\\\n"},
      {"not UTF-8", header + "7102\ta\t\xC7\tc\n"},
      {"name in a table without the column", header + "7102\ta\tb\tc\tkStrA\n"},
      {"field after the name", named + "7102\ta\tb\tc\tkStrA\tx\n"},
      {"name without the k", named + "7102\ta\tb\tc\tStrA\n"},
      {"name with a small letter after the k", named + "7102\ta\tb\tc\tkstrA\n"},
      {"name that is only a k", named + "7102\ta\tb\tc\tk\n"},
      {"name with a stroke", named + "7102\ta\tb\tc\tkStr-A\n"},
      {"name with a blank", named + "7102\ta\tb\tc\tkStr A\n"},
      {"name twice", named + "7102\ta\tb\tc\tkStrA\n7103\td\te\tf\tkStrA\n"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(table::parse(c.bytes, &error)) << c.name;
    // A refusal must also say why, since the caller has nothing else to report.
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
}

TEST(StringTableParser, ReadsEscapesBlanksAndCrLf) {
  // Mixes CR LF and LF line ends and includes an empty line, which yields no row. Doubled
  // backslashes here are single ones in the table: the last field holds a, two backslashes, n, b.
  // Read from the left, the two backslashes make one and the n stays a letter, so no line break
  // results.
  const QByteArray bytes = "id\tEnglish\tKorean\tChinese\r\n"
                           "7118\t is saved.\t x\t y\r\n"
                           "\n"
                           "7119\ta\\nb\ta\\tb\ta\\\\nb\n";
  QString error;
  const auto rows = table::parse(bytes, &error);
  ASSERT_TRUE(rows) << error.toStdString();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].id, 7118);
  // The leading blank is part of the text; trimming fields would join it to the word before.
  EXPECT_EQ((*rows)[0].text[table::kEnglish], QStringLiteral(" is saved."));
  EXPECT_EQ((*rows)[1].text[table::kEnglish], QStringLiteral("a\nb"));
  EXPECT_EQ((*rows)[1].text[table::kKorean], QStringLiteral("a\tb"));
  EXPECT_EQ((*rows)[1].text[table::kChinese], QStringLiteral("a\\nb"));
}

// A named table may leave the name out, or empty, where no code names the id.
TEST(StringTableParser, ReadsNamesWhereGiven) {
  // The third row ends before the name field and the second has it empty; both mean no name. The
  // last row ends in CR LF, and the CR must not become part of its name.
  const QByteArray bytes = "id\tEnglish\tKorean\tChinese\tname\n"
                           "7102\ta\tb\tc\tkMsgSaveChanges\n"
                           "7103\ta\tb\tc\t\n"
                           "7104\ta\tb\tc\n"
                           "7105\ta\tb\tc\tkStr24Hour\r\n";
  QString error;
  const auto rows = table::parse(bytes, &error);
  ASSERT_TRUE(rows) << error.toStdString();
  ASSERT_EQ(rows->size(), 4u);
  EXPECT_EQ((*rows)[0].name, QStringLiteral("kMsgSaveChanges"));
  EXPECT_TRUE((*rows)[1].name.isEmpty());
  EXPECT_TRUE((*rows)[2].name.isEmpty());
  // Digits are allowed after the first capital letter.
  EXPECT_EQ((*rows)[3].name, QStringLiteral("kStr24Hour"));
  EXPECT_EQ((*rows)[3].text[table::kChinese], QStringLiteral("c"));
}

// The table's files together: an id or a name in a second file is refused.
TEST(StringTableParser, MasterTableRefusesAnIdOrANameOfAnotherFile) {
  const auto row = [](int id, const char* name) {
    table::Row r;
    r.id = id;
    r.name = QString::fromLatin1(name);
    return r;
  };
  // The same object takes all the calls below, so each add is checked against the rows accepted
  // before it.
  table::MasterTable master;
  QString error;
  ASSERT_TRUE(master.add({row(7102, "kMsgA"), row(7103, "")}, &error)) << error.toStdString();
  // Two rows now have an empty name, which does not count as a repeated one.
  EXPECT_TRUE(master.add({row(7104, ""), row(7105, "kMsgB")}, &error)) << error.toStdString();
  // Here only the id is taken, and in the next call only the name, so each message has to mention
  // the one that clashed.
  EXPECT_FALSE(master.add({row(7102, "kMsgC")}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("7102"))) << error.toStdString();
  EXPECT_FALSE(master.add({row(7106, "kMsgA")}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("kMsgA"))) << error.toStdString();
  // Two rows from each accepted call; the refused ones left nothing behind.
  EXPECT_EQ(master.rows().size(), 4u);
}

}  // namespace
}  // namespace orvella
