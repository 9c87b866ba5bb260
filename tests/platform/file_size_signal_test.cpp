#include "platform/file_size_signal.h"

#include <sys/resource.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/files.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

// In a child process: a save under a small file-size limit; exits 0 when it failed as on a full disk.
[[noreturn]] void saveOverTheLimit(const QString& file) {
  ignoreFileSizeSignal();
  const struct rlimit small = {4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &small);
  QString error;
  const bool ok = writeFileAtomically(file, QByteArray(64 * 1024, 'n'), &error);
  std::_Exit(!ok && error.contains(QStringLiteral("File too large")) ? 0 : 1);
}

// The limit does not kill the program: the save fails and says why.
TEST(FileSizeSignal, ASaveOverTheLimitFailsAndTheProgramGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempHome home;
  EXPECT_EXIT(saveOverTheLimit(home.path("big.ini")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvella
