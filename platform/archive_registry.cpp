/*
 * Keeps class entries in an ordered map that can be searched by string_view without building a
 * string.
 */
#include "platform/archive_registry.h"

#include <utility>

namespace orvella {

bool ArchiveClassRegistry::add(std::string_view name, uint16_t schema, Factory factory) {
  if (name.empty() || name.size() > kMaxNameLength || !factory) return false;
  // A duplicate name leaves the first entry in place and gives false.
  return entries_.try_emplace(std::string(name), Entry{schema, std::move(factory)}).second;
}

const ArchiveClassRegistry::Entry* ArchiveClassRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace orvella
