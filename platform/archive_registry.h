#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace orvella {

class ArchiveReader;
class ArchiveWriter;

// An object stored in an archive by class name: the archive writes the class tag, the object its
// own record.
class ArchiveObject {
 public:
  virtual ~ArchiveObject() = default;
  // The 8-bit name stored in the class tag; it must be the name the class is registered under.
  virtual std::string_view className() const = 0;
  virtual uint16_t schema() const { return 0; }
  virtual void store(ArchiveWriter& out) const = 0;
  // False when the record is unusable; the reader then reports a bad record at the object's tag,
  // unless the object already reported a more precise fault.
  virtual bool load(ArchiveReader& in) = 0;
};

// The classes a reader may create, by the name stored in the archive.
class ArchiveClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ArchiveObject>()>;
  struct Entry {
    uint16_t schema;
    Factory create;
  };

  // Stored names are shorter than this, as in the files of the framework.
  static constexpr size_t kMaxNameLength = 63;

  // False for an empty or too long name, or one already registered.
  bool add(std::string_view name, uint16_t schema, Factory factory);
  // Null when the name is not registered. Entries stay valid while the registry lives.
  const Entry* find(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace orvella
