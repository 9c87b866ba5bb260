#pragma once

// The names of the transitions (types 2 to 34) and of their four gallery groups, in the three
// user-interface languages. The gallery and the play page read the tables chosen at start-up.

#include <cstdint>

#include <QString>

namespace orvella {

inline constexpr int kTransitionNameCount = 33;  // types 2 to 34
inline constexpr int kTransitionGroupCount = 4;
// The gallery puts group g's title before name index kTransitionGroupStarts[g].
inline constexpr int kTransitionGroupStarts[kTransitionGroupCount] = {0, 1, 8, 16};

// UTF-8 names, indexed by type - 2.
struct TransitionNameTables {
  const char* names[kTransitionNameCount];
  const char* groups[kTransitionGroupCount];
};

// Korean for 0x12, Chinese for 4, English for every other primary language.
const TransitionNameTables& transitionNameTables(uint16_t primaryLanguage);

// Makes the language's tables the current ones; called once at start-up, never switched later.
void selectTransitionNames(uint16_t primaryLanguage);

// From the current tables (English until selected). Types outside 2..34 and groups outside 0..3
// give an empty string: rolls and crawls have no display name.
QString transitionName(int type);
QString transitionGroupTitle(int group);

}  // namespace orvella
