#include "playout/transition_names.h"

#include <atomic>
#include <iterator>

#include "platform/strings.h"
#include "resources/transition_name_texts.h"

namespace orvella {
namespace {

// The names operators have always seen, odd ones included ("wedge", "방형", the Korean
// "no out-effect" for type 2), kept in resources/strings/transitions.tsv.
static_assert(std::size(transition_texts::kNames) == kTransitionNameCount);
static_assert(std::size(transition_texts::kGroups) == kTransitionGroupCount);

// The generated texts hold one column per language, in the order English, Korean, Chinese.
constexpr TransitionNameTables tablesFor(int column) {
  TransitionNameTables t{};
  for (int i = 0; i < kTransitionNameCount; ++i) t.names[i] = transition_texts::kNames[i][column];
  for (int g = 0; g < kTransitionGroupCount; ++g) t.groups[g] = transition_texts::kGroups[g][column];
  return t;
}

constexpr TransitionNameTables kEnglish = tablesFor(0);
constexpr TransitionNameTables kKorean = tablesFor(1);
constexpr TransitionNameTables kChinese = tablesFor(2);

std::atomic<const TransitionNameTables*> g_current{&kEnglish};

}  // namespace

const TransitionNameTables& transitionNameTables(uint16_t primaryLanguage) {
  switch (primaryLanguage) {
    case kLanguageKorean:
      return kKorean;
    case kLanguageChinese:
      return kChinese;
    default:
      return kEnglish;
  }
}

void selectTransitionNames(uint16_t primaryLanguage) {
  g_current.store(&transitionNameTables(primaryLanguage), std::memory_order_release);
}

QString transitionName(int type) {
  const int index = type - 2;
  if (index < 0 || index >= kTransitionNameCount) return {};
  return QString::fromUtf8(g_current.load(std::memory_order_acquire)->names[index]);
}

QString transitionGroupTitle(int group) {
  if (group < 0 || group >= kTransitionGroupCount) return {};
  return QString::fromUtf8(g_current.load(std::memory_order_acquire)->groups[group]);
}

}  // namespace orvella
