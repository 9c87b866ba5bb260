#pragma once

#include <QString>

// `path` names an existing project folder and becomes the path of its project file,
// "project.lmxprj". Creates "Data" and "Object" in the folder, then a 4,096-byte project file that
// holds an empty project header of the given frame size (the rest zero). False when the folder is
// missing or a folder or the file cannot be made; `path` is then unchanged.
bool CreateProjectFiles(QString* path, int width, int height);

namespace orvella {
inline constexpr char kProjectFileName[] = "project.lmxprj";
inline constexpr int kNewProjectFileSize = 4096;
inline constexpr int kProjectPageListOffset = 0x80;
}  // namespace orvella
