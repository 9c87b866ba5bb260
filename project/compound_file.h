#pragma once

// One stream out of an OLE compound file, the container of the binary Office formats (.ppt,
// .doc, .xls): a little file system of fixed-size sectors, a sector chain table (the FAT), a
// directory of named streams and a second, finer table for the streams under the cut-off size.
// Every chain, count and size is checked against the file, so a damaged or hostile file gives no
// stream rather than a loop or a read past its end.

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvella {

// True when the bytes begin with the compound file signature.
bool isCompoundFile(QByteArrayView file);

// The bytes of the stream of that name (compared as the directory stores it, case-insensitive
// for ASCII) anywhere in the file's directory; nullopt when the file is not a sound compound file
// or holds no such stream.
std::optional<QByteArray> readCompoundStream(QByteArrayView file, const QString& name);

}  // namespace orvella
