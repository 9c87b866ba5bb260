/*
 * Hands the engine one wrapper per project page, looked up by position. The list is rebuilt on
 * each call, while the wrappers behind it live on until a null project clears them.
 */
#include "playout/project_play_list.h"

#include "project/project_manager.h"

namespace orvella {

void ProjectPlayList::setPages(const CProjectManager* project) {
  std::lock_guard guard(mutex_);
  pages_.clear();
  if (!project) {
    kept_.clear();
    return;
  }
  pages_.reserve(project->pages().size());
  for (const auto& page : project->pages()) {
    // The lookup adds an empty slot for a new page; a known page keeps its wrapper, and so its
    // address.
    std::unique_ptr<ProjectEnginePage>& kept = kept_[page.get()];
    if (!kept) kept = ProjectEnginePage::borrow(page.get());
    pages_.push_back(kept.get());
  }
}

int ProjectPlayList::pageCount() {
  std::lock_guard guard(mutex_);
  return static_cast<int>(pages_.size());
}

EnginePage* ProjectPlayList::page(int index) {
  std::lock_guard guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return nullptr;
  return pages_[static_cast<size_t>(index)];
}

}  // namespace orvella
