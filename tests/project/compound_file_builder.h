#pragma once

// Compound files and binary PowerPoint streams written by hand from their layouts, for the
// compound file reader and the slide count of a .ppt.

#include <vector>

#include <QByteArray>
#include <QString>

namespace orvella::test {

struct CompoundStream {
  QString name;
  QByteArray bytes;
};

// A version 3 compound file (512-byte sectors) holding the streams at the root, in order. Streams
// under 4096 bytes go to the mini stream, the others to sectors of their own.
QByteArray compoundFile(const std::vector<CompoundStream>& streams);

// The "Current User" and "PowerPoint Document" streams of a deck saved once per entry of
// `slidesPerEdit`, oldest first: each edit appends a document with that many slides (-1: a
// document without a slide list) and its persist directory. `pad` bytes of an unknown atom
// follow, to move the stream out of the mini stream.
std::vector<CompoundStream> powerPointStreams(const std::vector<int>& slidesPerEdit, int pad = 0,
                                              uint32_t headerToken = 0xE391C05F);

// The whole .ppt of those streams.
QByteArray powerPointFile(const std::vector<int>& slidesPerEdit, int pad = 0);

}  // namespace orvella::test
