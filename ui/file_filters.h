#pragma once

// The name filters of the program's file dialogs, in the interface language. The patterns are
// the same in every language; only the descriptions are translated.

#include <QString>

namespace orvella {

// The pictures a page or a layer takes: every format first, then one entry per format.
QString imageFileFilter();
// The animations and image sequences Insert Animation takes.
QString animationFileFilter();
// The page exported as a picture.
QString tgaExportFilter();

}  // namespace orvella
