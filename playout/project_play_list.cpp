#include "playout/project_play_list.h"

#include "project/project_manager.h"

namespace orvella {

void ProjectPlayList::setPages(const CProjectManager* project) {
  std::vector<std::unique_ptr<ProjectEnginePage>> pages;
  if (project) {
    pages.reserve(project->pages().size());
    for (const auto& page : project->pages()) pages.push_back(ProjectEnginePage::borrow(page.get()));
  }
  std::lock_guard guard(mutex_);
  pages_.swap(pages);
}

int ProjectPlayList::pageCount() {
  std::lock_guard guard(mutex_);
  return static_cast<int>(pages_.size());
}

EnginePage* ProjectPlayList::page(int index) {
  std::lock_guard guard(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return nullptr;
  return pages_[static_cast<size_t>(index)].get();
}

}  // namespace orvella
