/*
 * Follows worship tables from an Access file into SQLite, first in pieces and then as a whole. CSV
 * text goes through parseMdbCsv into a CsvTable, which importCsvTable writes to an open database;
 * prepareWorshipDatabases does this for a whole folder by running the export tools. The folder
 * tests replace those tools with shell scripts that print files from a tools folder, so a test has
 * to write the table listing and the CSV files before it starts the setup. The scripts also leave
 * logs, from which the tests read what was run.
 */
#include "worship/mdb_import.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>

#include <QDir>

#include "tests/support/temp_home.h"
#include "tests/worship/db_fixture.h"
#include "worship/db_setup.h"
#include "worship/worship_database.h"

namespace orvella {
namespace {

using Row = std::vector<std::optional<QString>>;

// What mdb-export prints for a hymn table: names in the header, text quoted, line breaks inside
// the quotes left as they are.
const QByteArray kHymnCsv =
    "ID,PAGE,TITLE,CONTENT\n"
    "1,1,\"만복의 근원\",\"만복의 근원 하나님\r\n2 온 백성\"\n"
    "2,12,\"Jesus' \"\"love\"\"\",\"a,b\"\n"
    "3,,\"\",\n";

TEST(MdbCsv, ParsesWhatMdbExportPrints) {
  CsvTable t;
  QString error;
  ASSERT_TRUE(parseMdbCsv(kHymnCsv, &t, &error)) << error.toStdString();
  EXPECT_EQ(t.header, QStringList({"ID", "PAGE", "TITLE", "CONTENT"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0], (Row{"1", "1", "만복의 근원", "만복의 근원 하나님\r\n2 온 백성"}));
  // A doubled quote inside quotes stands for one quote, and the comma in "a,b" does not split the
  // field.
  EXPECT_EQ(t.rows[1], (Row{"2", "12", "Jesus' \"love\"", "a,b"}));
  EXPECT_EQ(t.rows[2], (Row{"3", std::nullopt, "", std::nullopt}));  // NULL is unquoted and empty
}

TEST(MdbCsv, LineEndsAndDamage) {
  struct Case {
    QByteArray csv;
    std::optional<size_t> rows;  // nothing: refused
  };
  const Case cases[] = {
      {"A,B\n1,2", 1},           // no line break at the end
      {"A,B\r\n1,2\r\n", 1},     // CR LF between rows
      {"A,B\n\"x\",\"y\"\r\n3,4\n", 2},
      {"A,B\n", 0},
      {"A,B\n\"unclosed,2\n", std::nullopt},
      {"A,B\n\"x\"y,2\n", std::nullopt},  // text after the closing quote
      {"A,B\n1,2,3\n", std::nullopt},
      {"A,B\n1\n", std::nullopt},
      {"", std::nullopt},
  };
  // An empty optional means refusal, which must come with an error text; 0 is a valid result, as
  // for a table with only a header.
  for (const Case& c : cases) {
    CsvTable t;
    QString error;
    const bool ok = parseMdbCsv(c.csv, &t, &error);
    EXPECT_EQ(ok, c.rows.has_value()) << c.csv.toStdString();
    if (ok) {
      EXPECT_EQ(t.rows.size(), *c.rows) << c.csv.toStdString();
    } else {
      EXPECT_FALSE(error.isEmpty());
    }
  }
}

// Gives each test an empty HYMN and USER table in a database of its own. The members depend on
// their order: path_ is built from home_, and db_ is destroyed before home_.
class CsvImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::runSql(path_, createTableSql(WorshipTable::Hymn) + u';' +
                                        createTableSql(WorshipTable::User)));
    ASSERT_TRUE(db_.open(path_));
  }
  // Parsing is expected to succeed here, so a test that wants a refusal passes only if
  // importCsvTable is what refused, not the CSV parser.
  bool import(WorshipTable table, const QByteArray& csvText) {
    CsvTable csv;
    EXPECT_TRUE(parseMdbCsv(csvText, &csv, &error_));
    return importCsvTable(db_, table, csv, &error_);
  }

  test::TempHome home_;
  const QString path_ = home_.path(QStringLiteral("t.db"));
  WorshipDatabase db_;
  QString error_;
};

TEST_F(CsvImport, ColumnsAreTakenByNameIntoOurOrder) {
  // The header differs from the table in both order and letter case, so only matching by name,
  // ignoring case, puts 40 in ID and 7 in PAGE.
  ASSERT_TRUE(
      import(WorshipTable::User, "cat,Content,title,page,ID\n\"청년부\",\"a\r\nb\",\"t\",7,40\n"))
      << error_.toStdString();
  // The content is compared inside SQL so that its CR LF need not appear in the expected row;
  // typeof shows that the text "7" was stored as a number.
  EXPECT_EQ(test::queryRows(path_,
                            "SELECT [ID], [PAGE], [TITLE], [CONTENT] = 'a' || char(13, 10) || 'b', "
                            "[CAT], typeof([PAGE]) FROM [USER]"),
            QStringList{"40|7|t|1|청년부|integer"});
  ASSERT_TRUE(import(WorshipTable::Hymn, kHymnCsv)) << error_.toStdString();
  // A NULL page and an empty title both print as nothing, hence "3|||1"; the content is therefore
  // tested with IS NULL.
  EXPECT_EQ(test::queryRows(
                path_, "SELECT [ID], [PAGE], [TITLE], [CONTENT] IS NULL FROM [HYMN] ORDER BY [ID]"),
            QStringList({"1|1|만복의 근원|0", "2|12|Jesus' \"love\"|0", "3|||1"}));
}

TEST_F(CsvImport, OtherNamesAreTakenByPositionWhenTheCountMatches) {
  // None of these names is a column of ours, but there are four of them for four columns, so they
  // are taken from left to right.
  ASSERT_TRUE(import(WorshipTable::Hymn, "번호,장,제목,본문\n5,6,\"t\",\"c\"\n"))
      << error_.toStdString();
  EXPECT_EQ(test::queryRows(path_, "SELECT * FROM [HYMN]"), QStringList{"5|6|t|c"});
  // Three columns cannot fill four, even though each name is known; the error has to say which
  // table it was.
  EXPECT_FALSE(import(WorshipTable::Hymn, "ID,PAGE,TITLE\n9,1,\"t\"\n"));
  EXPECT_TRUE(error_.contains(QStringLiteral("[HYMN]")));
}

TEST_F(CsvImport, RowsThatDoNotFitAreRefused) {
  // The first import has an ID that is no number, the second uses ID 1 twice.
  EXPECT_FALSE(import(WorshipTable::Hymn, "ID,PAGE,TITLE,CONTENT\n\"x\",1,\"t\",\"c\"\n"));
  EXPECT_FALSE(
      import(WorshipTable::Hymn, "ID,PAGE,TITLE,CONTENT\n1,1,\"a\",\"b\"\n1,2,\"c\",\"d\"\n"));
}

// Stand-ins for mdb-tables and mdb-export that log their arguments and environment and print
// the prepared listing and CSV files.
class MdbImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(tools_));
    ASSERT_TRUE(QDir().mkpath(folder_));
    const QByteArray dir = QFile::encodeName(tools_);
    // Writes each argument on its own line, so a path that was split at a blank would show up as
    // several. ${MDBOPTS-unset} prints "unset" only if the variable does not exist at all, not if
    // it is merely empty.
    ASSERT_TRUE(test::writeScript(
        tools_ + QStringLiteral("/mdb-tables"),
        "printf '%s\\n' \"$@\" > '" + dir +
            "/tables.args'\n"
            "printf '%s\\n' \"$MDB_JET3_CHARSET\" \"$MDBICONV\" \"${MDBOPTS-unset}\" > '" +
            dir +
            "/tables.env'\n"
            "cat '" +
            dir + "/tables.txt'"));
    // Appends to its log because it runs once per table. The second argument, the table name,
    // picks the CSV file; if there is none, cat fails and so does the tool.
    ASSERT_TRUE(test::writeScript(tools_ + QStringLiteral("/mdb-export"),
                                  "printf '%s\\n' \"$@\" >> '" + dir + "/export.args'\n"
                                  "cat \"" + dir + "/export-$2.csv\""));
    ASSERT_TRUE(test::writeFile(tools_ + QStringLiteral("/kjv.txt"), test::kjvLikeText()));
    ASSERT_TRUE(test::writeScript(tools_ + QStringLiteral("/bible"), "cat '" + dir + "/kjv.txt'"));
    tools.mdb = {tools_ + QStringLiteral("/mdb-tables"), tools_ + QStringLiteral("/mdb-export"),
                 20000};
    tools.kjv = {tools_ + QStringLiteral("/bible"), 20000};
    ASSERT_TRUE(test::writeFile(mdb_, "Access file stand-in"));
    // Set in the test's own environment, which child processes inherit by default, so that the log
    // can show whether the tool was started without it.
    qputenv("MDBOPTS", "debug_all");
  }
  // The variable belongs to the whole test process and would otherwise reach the tests that
  // follow.
  void TearDown() override { qunsetenv("MDBOPTS"); }

  // A failed ASSERT here leaves only this helper; the calling test goes on with the failure
  // recorded.
  void toolFile(const char* name, const QByteArray& bytes) {
    ASSERT_TRUE(test::writeFile(tools_ + u'/' + QLatin1String(name), bytes));
  }
  QStringList logged(const char* name) {
    return QString::fromUtf8(test::readFile(tools_ + u'/' + QLatin1String(name)))
        .split(u'\n', Qt::SkipEmptyParts);
  }
  // Runs the setup for the whole folder and picks one result, so the first call in a test makes
  // the other databases as well. The results are indexed by the enum's value.
  WorshipDbSetup setupOf(WorshipDbFile file) {
    return prepareWorshipDatabases(folder_, tools)[static_cast<size_t>(file)];
  }
  // Hidden files are listed too, so that a leftover temporary file cannot go unnoticed.
  QStringList folderEntries() {
    return QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  test::TempHome home_;
  const QString tools_ = home_.path(QStringLiteral("tools"));
  // Blanks, quotes and shell syntax in the folder stay inside one argument.
  const QString folder_ = home_.path(QStringLiteral("DB; touch pwned 'q' $(x)/"));
  const QString mdb_ = folder_ + QStringLiteral("hymn.mdb");
  // Not const, since a test may change it before the setup, as the one with the hanging tool does
  // with the time-out.
  WorshipTools tools;
};

TEST_F(MdbImport, ImportsTheTablesTheFileHoldsAndLeavesItAlone) {
  // The listing mixes a foreign table, a lower-case name and a table of another database. The name
  // is matched without regard to case, but the export must ask for "hymn" as the file spells it.
  toolFile("tables.txt", "MSysObjects\nhymn\nUSER\n");
  toolFile("export-hymn.csv", kHymnCsv);
  const WorshipDbSetup s = setupOf(WorshipDbFile::Hymn);
  ASSERT_EQ(s.action, WorshipDbSetup::Action::Imported) << s.error.toStdString();
  EXPECT_EQ(s.missing, QStringList{"[HYMN21C]"});

  const QString db = folder_ + QStringLiteral("hymn.db");
  // IS yields 0 for the NULL content of row 3, where = would yield NULL.
  EXPECT_EQ(
      test::queryRows(db,
                      "SELECT [ID], [TITLE], [CONTENT] IS '만복의 근원 하나님' || char(13, 10) || "
                      "'2 온 백성' FROM [HYMN] ORDER BY [ID]"),
      QStringList({"1|만복의 근원|1", "2|Jesus' \"love\"|0", "3||0"}));
  // A table the Access file lacks is still created, only without rows.
  EXPECT_EQ(test::queryRows(db, "SELECT count(*) FROM [HYMN21C]"), QStringList{"0"});
  EXPECT_EQ(logged("tables.args"), QStringList({"-1", mdb_}));
  EXPECT_EQ(logged("export.args"), QStringList({mdb_, "hymn"}));  // only the hymn file's table
  EXPECT_EQ(logged("tables.env"), QStringList({"CP949", "UTF-8", "unset"}));
  EXPECT_EQ(test::readFile(mdb_), QByteArray("Access file stand-in"));
  // Had a shell read the folder's name, its touch command would have left this file in the tools
  // folder or in the working directory.
  EXPECT_FALSE(QFile::exists(tools_ + QStringLiteral("/pwned")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

  // Once the file is there, the import never runs again.
  QFile::remove(tools_ + QStringLiteral("/tables.args"));
  EXPECT_EQ(setupOf(WorshipDbFile::Hymn).action, WorshipDbSetup::Action::Existing);
  // The log was deleted above, and any run of mdb-tables would have written it again.
  EXPECT_FALSE(QFile::exists(tools_ + QStringLiteral("/tables.args")));
}

TEST_F(MdbImport, AFailedImportLeavesNoFileAndIsTriedAgain) {
  toolFile("tables.txt", "HYMN\nHYMN21C\n");
  toolFile("export-HYMN.csv", kHymnCsv);  // HYMN21C has none: that export fails
  const std::vector<WorshipDbSetup> first = prepareWorshipDatabases(folder_, tools);
  EXPECT_EQ(first[1].action, WorshipDbSetup::Action::Failed);
  EXPECT_FALSE(first[1].error.isEmpty());
  // Only the hymn file failed; the others were made.
  EXPECT_EQ(first[0].action, WorshipDbSetup::Action::Created);
  // There is no hymn.db: the good rows of HYMN must not survive alone, or the next run would take
  // the file for a finished database.
  EXPECT_EQ(folderEntries(), QStringList({"bible.db", "gospel.db", "hymn.mdb", "versicle.db"}));

  toolFile("export-HYMN21C.csv", "ID,PAGE,TITLE,CONTENT\n1,8,\"거룩\",\"전능\"\n");
  EXPECT_EQ(setupOf(WorshipDbFile::Hymn).action, WorshipDbSetup::Action::Imported);
  EXPECT_EQ(test::queryRows(folder_ + QStringLiteral("hymn.db"), "SELECT * FROM [HYMN21C]"),
            QStringList{"1|8|거룩|전능"});
}

TEST_F(MdbImport, RefusesAFileWithNoneOfItsTablesOrBrokenOutput) {
  struct Case {
    QByteArray tables;
    QByteArray csv;
    const char* why;
  };
  const Case cases[] = {
      {"GOSPEL_JS\nVERSICLE\n", kHymnCsv, "none of the tables"},
      {"HYMN\n", "ID,PAGE\n\"open", "unclosed quote"},
      {"HYMN\n", "A,B,C\n1,2,3\n", "[HYMN]"},
  };
  // The cases share one folder. Since a failure leaves no hymn.db, each round tries the import
  // afresh instead of finding an existing database.
  for (const Case& c : cases) {
    toolFile("tables.txt", c.tables);
    toolFile("export-HYMN.csv", c.csv);
    const WorshipDbSetup s = setupOf(WorshipDbFile::Hymn);
    EXPECT_EQ(s.action, WorshipDbSetup::Action::Failed);
    EXPECT_TRUE(s.error.contains(QLatin1String(c.why))) << s.error.toStdString();
    EXPECT_FALSE(QFile::exists(folder_ + QStringLiteral("hymn.db")));
  }
}

TEST_F(MdbImport, AHangingToolIsStopped) {
  toolFile("tables.txt", "HYMN\n");
  // The tool would sleep far past the test's own time-out; it must be gone when the setup ends.
  const QString pidFile = tools_ + QStringLiteral("/export.pid");
  // exec lets sleep take over the shell's process, so the number written by echo is that of the
  // process that hangs.
  ASSERT_TRUE(test::writeScript(tools_ + QStringLiteral("/mdb-export"),
                                "echo $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 3600"));
  tools.mdb.timeoutMs = 300;
  const WorshipDbSetup s = setupOf(WorshipDbFile::Hymn);
  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
  const pid_t tool = static_cast<pid_t>(pid.readAll().trimmed().toInt());
  // An empty or unreadable number becomes 0, and kill with 0 would address the test's own process
  // group.
  ASSERT_GT(tool, 0);
  // Signal 0 sends nothing and only asks whether the process exists. One that was killed but not
  // yet waited for would still be found, so ESRCH shows that it was reaped as well.
  EXPECT_TRUE(::kill(tool, 0) == -1 && errno == ESRCH) << "the hanging tool is still running";
  EXPECT_EQ(s.action, WorshipDbSetup::Action::Failed);
  EXPECT_TRUE(s.error.contains(QStringLiteral("did not finish"))) << s.error.toStdString();
  EXPECT_FALSE(QFile::exists(folder_ + QStringLiteral("hymn.db")));
}

// Against real Access files, when a folder of them is given in ORVELLA_WORSHIP_MDB.
TEST(MdbImportReal, ImportsTheGivenAccessFiles) {
  const QString source = qEnvironmentVariable("ORVELLA_WORSHIP_MDB");
  if (source.isEmpty()) GTEST_SKIP() << "no Access files given (ORVELLA_WORSHIP_MDB)";
  test::TempHome home;
  const QString folder = home.path(QStringLiteral("DB/"));
  QDir().mkpath(folder);
  // Works on copies, because the databases are created in the folder that is passed in.
  for (int i = 0; i < kWorshipDbFileCount; ++i) {
    const QString name = worshipMdbFileName(static_cast<WorshipDbFile>(i));
    QFile::copy(source + u'/' + name, folder + name);
  }
  // No tools are passed, so the defaults of prepareWorshipDatabases are used rather than the
  // scripts.
  for (const WorshipDbSetup& s : prepareWorshipDatabases(folder))
    EXPECT_NE(s.action, WorshipDbSetup::Action::Failed) << s.error.toStdString();
}

}  // namespace
}  // namespace orvella
