#pragma once

// Insert to Project: the pages a schedule item becomes, cut as the worship road cuts them, each
// with its characters measured again without width and shear and the place of its text block.

#include <vector>

#include <QPointF>

#include "records/attribute_records.h"
#include "records/worship_records.h"

struct WorshipDef;

namespace orvella {

class CharMetricsSource;

struct WorshipProjectPage {
  std::vector<stCharAttr> chars;
  QPointF anchor;  // the text object's anchor: bottom edge on the style's vertical position
  int firstLine = 0;
  int nextLine = 0;
};

// One page from firstLine; its nextLine is the start of the next page.
WorshipProjectPage BuildWorshipPage(const WorshipDef& item, const stWorshipSettings& settings, int firstLine,
                                    int pageWidth, CharMetricsSource& metrics);
// Every page of the item; none for an item without laid-out lines.
std::vector<WorshipProjectPage> worshipProjectPages(const WorshipDef& item, const stWorshipSettings& settings,
                                                    int pageWidth, CharMetricsSource& metrics);

}  // namespace orvella
