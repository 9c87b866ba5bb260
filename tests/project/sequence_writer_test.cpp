#include "project/sequence_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QDir>
#include <QImage>

#include "platform/byte_reader.h"
#include "platform/strings.h"
#include "render/ani_file.h"
#include "render/tga_file.h"
#include "resources/string_ids.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using Frame = std::vector<uint32_t>;

// A frame whose every pixel depends on its index, with alpha that must survive unpremultiplied.
Frame makeFrame(int index, int width, int height) {
  Frame f(static_cast<size_t>(width) * height);
  for (size_t p = 0; p < f.size(); ++p)
    f[p] = (p % 3 == 0 ? 0x80000000u : 0xFF000000u) | static_cast<uint32_t>(index * 0x401000 + p * 7);
  return f;
}

bool writeFrame(const QString& path, const Frame& f, int width, int height) {
  if (path.endsWith(".tga")) return WriteTgaFile(path, f.data(), width, height);
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, f[static_cast<size_t>(y) * width + x]);
  return image.save(path, "PNG");
}

QStringList folderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name);
}

uint32_t u32At(const QByteArray& bytes, int offset) {
  ByteReader r(QByteArrayView(bytes).sliced(offset, 4));
  return r.u32();
}

struct Sequence {
  test::TempHome home;
  QString folder = home.path("seq");
  QStringList names;
  std::vector<Frame> frames;

  // One frame file per size; a size of 0 leaves the name without a file.
  Sequence(const char* extension, std::initializer_list<QSize> sizes) {
    QDir().mkpath(folder);
    int i = 0;
    for (QSize s : sizes) {
      const QString name = QStringLiteral("clip%1.%2").arg(i, 4, 10, QChar('0')).arg(extension);
      names << name;
      frames.push_back(s.isEmpty() ? Frame() : makeFrame(i, s.width(), s.height()));
      if (!s.isEmpty()) {
        EXPECT_TRUE(writeFrame(folder + "/" + name, frames.back(), s.width(), s.height()));
      }
      ++i;
    }
  }
};

TEST(SequenceWriter, FramesReadBackWithTheSamePixels) {
  for (const char* extension : {"png", "tga"}) {
    SCOPED_TRACE(extension);
    Sequence seq(extension, {{5, 3}, {5, 3}, {5, 3}});
    test::RecordingPrompter prompter;
    QString name;
    ASSERT_TRUE(convertImageSequence(seq.folder + "/" + seq.names[1], &name));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_TRUE(name.endsWith(".ANI32"));
    EXPECT_EQ(folderEntries(seq.folder).size(), 4);  // the frames and the animation, no leftovers

    AnimationFile file;
    ASSERT_TRUE(file.open(seq.folder + "/" + name, AnimationCodec::RunLength));
    ASSERT_EQ(file.frameCount(), 3);
    EXPECT_EQ(file.width(), 5);
    EXPECT_EQ(file.height(), 3);
    for (int i = 0; i < 3; ++i) {
      Frame got(15);
      ASSERT_TRUE(file.readFrame(i, got.data()));
      EXPECT_EQ(got, seq.frames[static_cast<size_t>(i)]) << "frame " << i;
    }
    // The counter shows 0 and n first, then each finished index; never n and n.
    EXPECT_EQ(prompter.progressLog(),
              QStringList({"open", "title " + loadString(kStrConverting), "range 0 100", "text 0 / 3",
                           "pos 0", "text 0 / 3", "text 1 / 3", "pos 33", "text 2 / 3", "pos 66",
                           "close"}));
  }
}

TEST(SequenceWriter, SkippedFramesLeaveConsecutiveOffsets) {
  // The third frame has another size and the fourth is missing: both are skipped.
  Sequence seq("png", {{4, 2}, {4, 2}, {3, 2}, {}, {4, 2}});
  test::RecordingPrompter prompter;
  QString name;
  ASSERT_TRUE(WriteAni32File(seq.names, seq.folder, &name));
  const QByteArray bytes = test::readFile(seq.folder + "/" + name);
  ASSERT_GE(bytes.size(), 40);
  EXPECT_EQ(u32At(bytes, 0), 3u);
  EXPECT_EQ(u32At(bytes, 4), 4u);
  EXPECT_EQ(u32At(bytes, 8), 2u);
  // Frames start past room for all five offsets; each record is a u32 length and its packets.
  uint32_t offset = 20 + 4 * 5;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(u32At(bytes, 12 + 4 * i), offset) << "offset " << i;
    offset += 4 + u32At(bytes, static_cast<int>(offset));
  }
  // The file was sized 256 bytes past the table before the frames: short frames leave zeros.
  EXPECT_EQ(static_cast<uint32_t>(bytes.size()), std::max<uint32_t>(offset, 20 + 4 * 5 + 256));

  AnimationFile file;
  ASSERT_TRUE(file.open(seq.folder + "/" + name, AnimationCodec::RunLength));
  Frame got(8);
  ASSERT_TRUE(file.readFrame(2, got.data()));
  EXPECT_EQ(got, seq.frames[4]);
}

TEST(SequenceWriter, OneFrameSequence) {
  Sequence seq("png", {{2, 2}});
  test::RecordingPrompter prompter;
  QString name;
  ASSERT_TRUE(WriteAni32File(seq.names, seq.folder + "/", &name));
  AnimationFile file;
  ASSERT_TRUE(file.open(seq.folder + "/" + name, AnimationCodec::RunLength));
  EXPECT_EQ(file.frameCount(), 1);
}

TEST(SequenceWriter, FailuresLeaveNoFile) {
  struct Case {
    const char* name;
    std::initializer_list<QSize> sizes;
    bool ownNames;
    QStringList names;  // used instead of the sequence's own
  };
  const Case cases[] = {
      {"first frame missing", {{}, {3, 3}}, true, {}},
      {"only frame missing", {{}}, true, {}},
      {"name outside the folder", {{3, 3}}, false, {"../seq/clip0000.png"}},
      {"no names", {{3, 3}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sequence seq("png", c.sizes);
    const QStringList before = folderEntries(seq.folder);
    test::RecordingPrompter prompter;
    QString name = "unchanged";
    EXPECT_FALSE(WriteAni32File(c.ownNames ? seq.names : c.names, seq.folder, &name));
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(folderEntries(seq.folder), before);
  }
}

TEST(SequenceWriter, ConversionFailureShowsTheMessage) {
  // A first frame that is not a PNG at all has no size.
  Sequence seq("png", {{3, 3}});
  ASSERT_TRUE(test::writeFile(seq.folder + "/clip0000.png", "not a picture"));
  test::RecordingPrompter prompter;
  QString name;
  EXPECT_FALSE(convertImageSequence(seq.folder + "/clip0000.png", &name));
  EXPECT_EQ(prompter.ids(), std::vector<int>({7103}));
  EXPECT_EQ(folderEntries(seq.folder), QStringList({"clip0000.png"}));
  EXPECT_EQ(prompter.progressLog().back(), "close");
}

}  // namespace
}  // namespace orvella
