// The program's other writers under the power-loss model: every cut during an operator's action
// leaves each file old or new, and once the action has returned, all it wrote is on disk.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QDir>
#include <QImage>

#include "platform/folders.h"
#include "platform/strings.h"
#include "platform/user_language.h"
#include "project/media_import.h"
#include "project/settings_files.h"
#include "project/style_library.h"
#include "project/style_library_lists.h"
#include "tests/project/project_fakes.h"
#include "tests/support/power_loss_model.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

QString picture(const QString& path) {
  QImage image(16, 8, QImage::Format_ARGB32);
  image.fill(0xFF20A040);
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

TEST(PowerLossWriters, EachActionLeavesTheOldOrTheNewFiles) {
  installUiLanguage(kLanguageEnglish);
  struct Case {
    const char* name;
    // Sets up a fresh home; returns the folder the action writes in.
    std::function<QString(test::TempHome&)> prepare;
    std::function<bool(test::TempHome&)> action;
  };
  std::unique_ptr<test::ProjectRig> rig;
  StyleLibrary library;
  const Case cases[] = {
      {"insert a page",  // its thumbnail, in the project's Data folder
       [&](test::TempHome&) {
         rig = std::make_unique<test::ProjectRig>(1);
         return rig->home.path("project");
       },
       [&](test::TempHome&) { return rig->project.InsertPage(0) != nullptr; }},
      {"insert a picture",  // copied into the Object folder
       [](test::TempHome& home) {
         QDir().mkpath(home.path("project/Object"));
         picture(home.path("photo.png"));
         return home.path("project");
       },
       [](test::TempHome& home) {
         QString name;
         return ImportMediaFile(home.path("photo.png"), &name, home.path("project/Object"));
       }},
      {"add clip art to the style library",
       [&](test::TempHome& home) {
         InitFileServices();
         library.load();
         picture(home.path("photo.png"));
         return GetSharedDataFolder() + "STYLE";
       },
       [&](test::TempHome& home) { return library.addClipArt(StyleGallery::Picture, home.path("photo.png")); }},
      {"add a colour style to the style library",
       [&](test::TempHome&) {
         InitFileServices();
         library.load();
         return GetSharedDataFolder() + "STYLE";
       },
       [&](test::TempHome&) {
         stColor colour;
         std::memset(static_cast<void*>(&colour), 0, sizeof colour);
         colour.layer.color = 0x80FF0000;
         return library.addColor(colour);
       }},
      {"the settings written at exit",
       [](test::TempHome&) {
         InitFileServices();
         return GetSettingsFolder();
       },
       [](test::TempHome& home) { return WriteLastProject(home.path("ws"), home.path("ws/p/project.lmxprj")); }},
  };
  for (const Case& c : cases) {
    test::TempHome home;
    const QString root = c.prepare(home);
    EXPECT_EQ(test::powerLossOfAction(root, [&] { return c.action(home); }).toStdString(), "") << c.name;
    rig.reset();
  }
}

}  // namespace
}  // namespace orvella
