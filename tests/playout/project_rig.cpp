#include "tests/playout/project_rig.h"

#include <QDir>

#include "records/attribute_records.h"
#include "tests/support/test_fonts.h"

namespace orvella::test {

StandInView::StandInView() : image_(1920, 1080, QImage::Format_ARGB32_Premultiplied), painter_(&image_) {}

StandInEditor::StandInEditor(int32_t pointSize) {
  stFontAttr font{};
  font.desc.charset = 1;
  font.desc.pitchAndFamily = 0x22;
  font.desc.pointSize = pointSize;
  setFaceName(font.desc, kTestSans);
  font.widthPercent = 100;
  for (stAttribute* a : {&defaults_, &selection_}) {
    a->font = font;
    a->layerSet.layers[stLayerSet::kFill].color = 0xFFFFFFFF;
  }
}

StandInDocument::StandInDocument(const QString& folder) : folder_(folder) {
  QDir().mkpath(dataFolder());
  QDir().mkpath(objectFolder());
}

ProjectStandIn::ProjectStandIn(const QString& folder, int pages, int32_t pointSize)
    : editor(pointSize), frame(&editor), document(folder) {
  pinTestFonts();
  project.SetDocView(&document, &view, &frame);
  project.BuildPageArray();
  while (project.pageCount() < pages) project.InsertPage(project.pageCount() - 1);
}

}  // namespace orvella::test
