#pragma once

// The changes of a project that a window may follow. A project and its pages tell every listener
// after the change is made; what a window shows of them (panes, status bar, layer buttons, the
// play page's cue) is the window's business, so this folder names none of them. A listener does
// not change the project's pages inside the call.

#include <cstdint>

class CProjectManager;

namespace orvella {

// What of the pages changed.
enum class PageChange {
  kPage,       // a page's look (its thumbnail, text and effects) in the page and play lists
  kThumbnail,  // the same, where the operator worked on the thumbnail itself
  kSelection,  // only which pages are picked (the multi-selection): the page lists' marks
  kAll,        // the pages themselves: added, removed, reordered or read again
};

// Which attribute block the layer buttons are to show.
enum class AttributeBlock { kDefault, kSelection };

// How the current page changed.
enum class CurrentChange {
  kCount,     // only the page count or the indicator's numbers
  kSelected,  // a page was selected in edit mode: the page lists follow it
  kCued,      // a page was selected in play mode: the page lists follow it and play mode cues it
  kFollowed,  // a page was selected while output runs: the page lists follow it, nothing is cued
};

class ProjectListener {
 public:
  // Pages first to last (inclusive; -1 for both: every page) changed. One change is told once.
  virtual void pagesChanged(int32_t /*first*/, int32_t /*last*/, PageChange /*what*/) {}
  // The current page is `index` of `count` pages. `rowToTop`: the page lists put its row at the
  // top even when it is in view (a jump to the first or last page, the automatic run).
  virtual void currentPageChanged(int32_t /*index*/, int32_t /*count*/, CurrentChange /*how*/,
                                  bool /*rowToTop*/) {}
  // The play page moved to `index`.
  virtual void playPageChanged(int32_t /*index*/) {}
  // The attribute block to show changed: kSelection is shown later (never inside the call that
  // changed it), kDefault now.
  virtual void attributesChanged(AttributeBlock /*block*/) {}
  // The project is the one the windows show from now on, or no longer.
  virtual void projectBound(CProjectManager& /*project*/) {}
  virtual void projectUnbound() {}

 protected:
  ~ProjectListener() = default;
};

}  // namespace orvella
