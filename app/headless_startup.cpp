/*
 * Implements the start-up steps for a run without windows, writing a line for each thing it sets
 * up to the given text stream. The settings blocks and worship databases are loaded in one step,
 * and each project file is checked and recorded with the application.
 */
#include "app/headless_startup.h"

#include <QDir>
#include <QFileInfo>

#include "app/application.h"
#include "platform/folders.h"
#include "project/settings_files.h"
#include "worship/worship_db.h"

namespace orvella {

bool HeadlessStartup::openBoard(int* boardType) {
  *boardType = 0;
  out_ << "output board: none (frames are not played to air yet)\n";
  return false;
}

bool HeadlessStartup::createMainFrame() {
  LoadEnvironment(&env_);
  LoadDefaultAttribute(&attr_);
  out_ << "settings folder: " << GetSettingsFolder() << "\n"
       << "shared data folder: " << GetSharedDataFolder() << "\n"
       << "projects folder: " << GetProjectsRoot() << "\n";
  // The play page, which keeps the worship databases open, is not built yet.
  WorshipDb worship;
  for (const QString& line : openWorshipDatabases(&worship)) out_ << line << "\n";
  return true;
}

bool HeadlessStartup::openDocument(const QString& projectFile) {
  const QFileInfo info(projectFile);
  // A missing, unreadable or non-file path is refused here, before the application's open list,
  // last project and last workspace change.
  if (!info.isFile() || !info.isReadable()) return false;
  app_.AddOpenProject(projectFile);
  app_.SetLastProject(projectFile);
  app_.SetLastWorkspace(QDir::cleanPath(GetFolderPath(GetFolderPath(projectFile))));
  out_ << "project: " << projectFile << "\n";
  return true;
}

}  // namespace orvella
