/*
 * Sets the editor's text attributes, connects the project to its view, document and frame, then
 * adds pages until the requested count is reached.
 */
#include "tests/playout/project_rig.h"

#include "records/attribute_records.h"
#include "tests/support/test_fonts.h"

namespace orvella::test {

// Member order matters: the painter opens on an already built image and is destroyed before it.
StandInView::StandInView() : image_(1920, 1080, QImage::Format_ARGB32_Premultiplied), painter_(&image_) {}

ProjectStandIn::ProjectStandIn(const QString& folder, int pages, int32_t pointSize)
    : frame(&editor), document(folder) {
  pinTestFonts();
  // New text in the pinned sans face, white, at 100 %.
  stFontAttr font{};
  font.desc.charset = 1;
  font.desc.pitchAndFamily = 0x22;
  font.desc.pointSize = pointSize;
  setFaceName(font.desc, kTestSans);
  font.widthPercent = 100;
  for (stAttribute* a : {&editor.defaults, &editor.selected}) {
    a->font = font;
    a->layerSet.layers[stLayerSet::kFill].color = 0xFFFFFFFF;
  }
  editor.mode = kToolSelect;
  editor.zoomPercent = 100.0f;
  project.SetDocView(&document, &view, &frame);
  // Pages are only added after this, so a smaller requested count removes none.
  project.BuildPageArray();
  while (project.pageCount() < pages) project.InsertPage(project.pageCount() - 1);
}

}  // namespace orvella::test
