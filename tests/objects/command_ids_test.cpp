#include "objects/command_ids.h"

#include <gtest/gtest.h>

#include <map>

#include <QFile>
#include <QRegularExpression>

namespace orvella {
namespace {

// Read from the header's text, so a constant added later is checked without being listed here.
TEST(CommandIds, EachNameAndEachNumberIsDefinedOnce) {
  QFile file(qEnvironmentVariable("ORVELLA_SOURCE_DIR") + QStringLiteral("/objects/command_ids.h"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());

  std::map<QString, QString> names;  // name -> value as written
  std::map<int, QString> numbers;    // number -> its one name
  const QRegularExpression definition(QStringLiteral(R"(constexpr int32_t (kCmd\w+) = (\w+);)"));
  for (const QRegularExpressionMatch& m : definition.globalMatch(text)) {
    const QString name = m.captured(1), value = m.captured(2);
    EXPECT_TRUE(names.emplace(name, value).second) << name.toStdString() << " is defined twice";
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (!isNumber) continue;
    const auto [it, added] = numbers.emplace(number, name);
    EXPECT_TRUE(added) << number << " is both " << it->second.toStdString() << " and " << name.toStdString();
  }
  EXPECT_GT(numbers.size(), 150u);

  // One alias, on purpose: a page takes the frame's Add Color Style number as applying a text style.
  std::map<QString, QString> aliases;
  for (const auto& [name, value] : names)
    if (value.startsWith(QStringLiteral("kCmd"))) aliases.emplace(name, value);
  EXPECT_EQ(aliases, (std::map<QString, QString>{{"kCmdTextStyle", "kCmdAddColorStyle"}}));
  static_assert(kCmdTextStyle == 40052 && kCmdAddColorStyle == 40052);
}

}  // namespace
}  // namespace orvella
