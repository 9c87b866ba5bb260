/*
 * Optionally rewrites a stored seed from freshly made bytes, then reads it back, so the caller
 * gets what the disk holds rather than what it passed in.
 */
#include "tests/support/fuzz_seeds.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "tests/support/temp_home.h"

namespace orvella::test {

std::vector<uint8_t> keptSeed(const std::string& target, const std::string& name,
                              const std::vector<uint8_t>& made) {
  const QString path = qEnvironmentVariable("ORVELLA_FIXTURES") +
                       QStringLiteral("/fuzz/%1/seed-%2").arg(target.c_str(), name.c_str());
  // Any non-empty value turns writing on, even "0".
  if (!qEnvironmentVariableIsEmpty("ORVELLA_WRITE_FUZZ_SEEDS")) {
    EXPECT_TRUE(writeFile(path, QByteArray(reinterpret_cast<const char*>(made.data()),
                                           qsizetype(made.size()))));
  }
  const QByteArray kept = readFile(path);
  // A non-fatal check: the caller still gets the empty vector.
  EXPECT_FALSE(kept.isEmpty()) << "missing seed " << path.toStdString();
  return std::vector<uint8_t>(kept.begin(), kept.end());
}

}  // namespace orvella::test
