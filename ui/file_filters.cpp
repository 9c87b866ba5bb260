#include "ui/file_filters.h"

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {

QString imageFileFilter() {
  // The formats' own names read the same in every language.
  return loadString(kStrAllFormats) +
         QStringLiteral(";;BMP (*.BMP *.bmp);;JPEG (*.JPG *.JPEG *.jpg *.jpeg);;CompuServe (*.GIF *.gif);;"
                        "PNG (*.PNG *.png);;TARGA (*.TGA *.tga);;TIFF (*.TIF *.TIFF *.tif *.tiff)");
}

QString animationFileFilter() { return loadString(kStrAnimationFilter); }

QString tgaExportFilter() { return loadString(kStrTgaExportFilter); }

}  // namespace orvella
