#pragma once

// A small object class for testing the stored forms of pages and projects without the real
// object classes: any type code 1 to 6, stored under that code's class name, with the base
// fields, a name and a payload of any size in both of its records.
//
// Archive record: record header, flag A, flag B, locked, rotation, logical rectangle, name
// (string), payload length (uint32) and bytes, then the extension rectangle when the header's
// extension word is set. Buffer record: type code, flag A, flag B, locked, rotation, logical
// rectangle, payload length and bytes.
//
// Header only, so the project tests, the fuzz targets and the benchmark share it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "objects/lmx_object.h"
#include "objects/object_factory.h"
#include "platform/archive.h"
#include "project/page_manager.h"
#include "records/record_header.h"

namespace orvella::test {

class RecordObject : public CLMXObject {
 public:
  // A record whose flag A holds this stands for an object that refuses its buffer record (its
  // media file is gone).
  static constexpr int32_t kRefusingFlag = -7;

  explicit RecordObject(int32_t type, ObjectPage* page = nullptr) : CLMXObject(page), type_(type) {}

  int32_t GetType() const override { return type_; }
  std::string_view className() const override { return objectClassName(type_); }
  QString GetName() const override { return name; }

  void store(ArchiveWriter& out) const override {
    writeRecordHeader(out);
    writeBaseFields(out);
    out.writeString(name);
    out.u32(static_cast<uint32_t>(payload.size()));
    out.bytes(payload);
  }

  bool load(ArchiveReader& in) override {
    const uint32_t extension = readRecordHeader(in);
    readBaseFields(in);
    name = in.readString();
    readPayload(in);
    if (extension != 0) extensionRect_ = readRect(in);
    return in.ok();
  }

  int32_t GetBufferSize() const override {
    return static_cast<int32_t>(4 + 16 + 16 + 4 + payload.size()) + sizeError;
  }

  void WriteBuffer(ByteWriter& out) const override {
    out.i32(type_);
    writeBaseFields(out);
    out.u32(static_cast<uint32_t>(payload.size()));
    out.bytes(payload);
  }

  bool ReadBuffer(ByteReader& in, bool place) override {
    in.skip(4);  // the type code, read by whoever made this object
    readBaseFields(in);
    readPayload(in);
    placed = place;
    return in.ok() && flagA_ != kRefusingFlag;
  }

  bool ReadFileBuffer(ByteReader& in) override {
    fileRead = true;
    return ReadBuffer(in, false);
  }

  ObjectOutcome Prepare() override {
    ++prepares;
    return payload.size() == 1 && payload[0] == kRemoveOnPrepare ? ObjectOutcome::Remove
                                                                 : ObjectOutcome::Keep;
  }

  void setFlagA(int32_t v) { flagA_ = v; }
  int32_t flagA() const { return flagA_; }
  int32_t rotation() const { return rotation_; }
  void setRotation(int32_t v) { rotation_ = v; }
  const RectI& extensionRect() const { return extensionRect_; }

  // A one-byte payload of this value makes Prepare ask for the object's removal.
  static constexpr uint8_t kRemoveOnPrepare = 0xEE;

  QString name;
  std::vector<uint8_t> payload;
  int32_t sizeError = 0;  // added to GetBufferSize: a class whose size and record disagree
  bool placed = false;
  bool fileRead = false;
  int prepares = 0;

 private:
  static RectI readRect(ByteReader& in) {
    RectI r;
    r.l = in.i32();
    r.t = in.i32();
    r.r = in.i32();
    r.b = in.i32();
    return r;
  }

  void writeBaseFields(ByteWriter& out) const {
    out.i32(flagA_);
    out.i32(flagB_);
    out.i32(locked_);
    out.i32(rotation_);
    out.i32(logicalRect_.l);
    out.i32(logicalRect_.t);
    out.i32(logicalRect_.r);
    out.i32(logicalRect_.b);
  }

  void readBaseFields(ByteReader& in) {
    flagA_ = in.i32();
    flagB_ = in.i32();
    locked_ = in.i32();
    rotation_ = in.i32();
    logicalRect_ = readRect(in);
  }

  void readPayload(ByteReader& in) {
    const uint32_t n = in.u32();
    const std::span<const uint8_t> bytes = in.bytes(n);
    payload.assign(bytes.begin(), bytes.end());
  }

  int32_t type_;
};

inline std::unique_ptr<CLMXObject> makeRecordObject(int32_t type, ObjectPage* page) {
  if (objectClassName(type).empty()) return nullptr;
  return std::make_unique<RecordObject>(type, page);
}

// The six object class names, each made as a RecordObject, and pages. `realFirst` keeps every
// object class that is built and takes the stand-in only for the others.
inline void registerRecordClasses(ArchiveClassRegistry& registry, bool realFirst = false) {
  registry.add("CPageManager", 0, [] { return std::make_unique<CPageManager>(); });
  if (realFirst) registerObjectClasses(registry);
  for (int32_t type = kObjectText; type <= kObjectGroup; ++type)
    registry.add(objectClassName(type), 0, [type] { return std::make_unique<RecordObject>(type); });
}

// createObject where the class is built, the stand-in otherwise.
inline std::unique_ptr<CLMXObject> makeRealOrRecordObject(int32_t type, ObjectPage* page) {
  if (std::unique_ptr<CLMXObject> real = createObject(type, page)) return real;
  return makeRecordObject(type, page);
}

}  // namespace orvella::test
