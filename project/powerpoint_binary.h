#pragma once

// The slides a binary PowerPoint file (.ppt, .pps, .pot: an OLE compound file) holds, read from
// its records without converting it: the current edit named by the "Current User" stream leads,
// through the persist directories of every edit saved, to the document and its list of slides.

#include <optional>

#include <QByteArrayView>

namespace orvella {

// The number of slides; nullopt when the file is not a binary PowerPoint file or its records do
// not say (damaged, encrypted, or laid out otherwise), so that the converter decides.
std::optional<int> countBinaryPowerPointSlides(QByteArrayView file);

}  // namespace orvella
