#pragma once

#include <span>

class CProjectManager;
struct WorshipDef;
struct stWorshipSettings;

namespace orvella {

class CharMetricsSource;
class PageView;

// Insert to Project: each item, in the given order, becomes as many pages as the road would show,
// appended to the project, each with the item's effect block, one text object and the item's
// background. The undo store is emptied: the insertion cannot be undone. Returns the pages added.
int InsertToProject(CProjectManager& project, PageView* view, std::span<const WorshipDef* const> items,
                    const stWorshipSettings& settings, CharMetricsSource& metrics);

}  // namespace orvella
