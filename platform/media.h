// AVI files through FFmpeg, restricted to what an AVI needs: the local file protocol, the AVI
// demuxer and the decoders of the formats AVI animations carry (uncompressed and palette DIBs,
// Motion JPEG, and the run-length and block codecs of the Video for Windows era).
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

namespace orvella {

// The first video stream of an AVI file, decoded frame by frame into 32-bit pixels.
class AviReader {
 public:
  static constexpr int kMaxSide = 8192;

  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  // Opens the file and decodes its first frame to learn the size; false (and closed) when the
  // file is not an AVI with a video stream we decode, or its frames are larger than kMaxSide.
  bool open(const QString& path);
  void close();
  bool isOpen() const;

  int frameCount() const { return frameCount_; }
  // The stream's rate over its scale, whole frames a second, at least 1.
  int framesPerSecond() const { return framesPerSecond_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Frame index (0 is the stream's first) as width x height 0xAARRGGBB pixels, alpha 255, top row
  // first. Any order; the following frame is the cheapest. False for a bad index or a frame that
  // does not decode, with dst untouched.
  bool readFrame(int index, uint32_t* dst);

 private:
  struct Decoder;
  std::unique_ptr<Decoder> d_;
  int frameCount_ = 0;
  int framesPerSecond_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace orvella
