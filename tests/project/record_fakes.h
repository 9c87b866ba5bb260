#pragma once

// What the tests of the stored page and project forms share: a project folder with a view and a
// project behind its pages, the stand-in object classes, and byte helpers.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>

#include "platform/archive.h"
#include "project/page_manager.h"
#include "tests/project/page_fakes.h"
#include "tests/support/record_object.h"
#include "tests/support/temp_home.h"

namespace orvella::test {

inline const ArchiveClassRegistry& recordClasses() {
  static const ArchiveClassRegistry classes = [] {
    ArchiveClassRegistry c;
    registerRecordClasses(c);
    return c;
  }();
  return classes;
}

inline RecordObject* addRecordObject(CPageManager& page, int32_t type, const QString& name = {},
                                     std::vector<uint8_t> payload = {}) {
  auto object = std::make_unique<RecordObject>(type, &page);
  object->name = name;
  object->payload = std::move(payload);
  object->setLogicalRect({10, 20, 110, 70});
  return static_cast<RecordObject*>(page.AddObject(std::move(object)));
}

inline const RecordObject& recordAt(const CPageManager& page, size_t i) {
  return static_cast<const RecordObject&>(*page.objects().at(i));
}

// Hex digits with any spacing; the bytes as written by hand from a layout.
inline QByteArray hex(const char* digits) { return QByteArray::fromHex(digits); }

// UTF-16 little-endian code units.
inline QByteArray utf16(const QString& s) {
  QByteArray out;
  for (const QChar c : s) {
    out.append(static_cast<char>(c.unicode() & 0xFF));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
  return out;
}

// The archive form of a string below 255 units.
inline QByteArray archiveString(const QString& s) {
  return hex("FF FEFF") + QByteArray(1, static_cast<char>(s.size())) + utf16(s);
}

inline QByteArray le32(uint32_t v) {
  ByteWriter w;
  w.u32(v);
  return w.take();
}

// A project folder (Data and Object made) under a temporary home.
class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() : project(home.path("project")) {
    QDir().mkpath(project.dataFolder());
    QDir().mkpath(project.objectFolder());
  }

  std::unique_ptr<CPageManager> newPage() {
    return std::make_unique<CPageManager>(&project, &view);
  }

  TempHome home;
  FakeProject project;
  FakeView view;
};

}  // namespace orvella::test
