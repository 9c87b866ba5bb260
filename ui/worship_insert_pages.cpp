#include "ui/worship_insert_pages.h"

#include <memory>

#include "objects/record_fields.h"
#include "objects/text_object.h"
#include "platform/byte_reader.h"
#include "project/page_manager.h"
#include "project/project_manager.h"
#include "worship/worship_def.h"
#include "worship/worship_insert.h"

namespace orvella {

namespace {

// The text object's buffer record: type, flags, anchor, an empty extension, the style's text
// parameters and layers, then the characters.
QByteArray textRecord(const WorshipProjectPage& page, const stWorshipStyle& style) {
  ByteWriter out;
  out.i32(kObjectText);
  for (int i = 0; i < 5; ++i) out.i32(0);  // flag A, flag B, locked, rotation, typing
  out.f32(static_cast<float>(page.anchor.x()));
  out.f32(static_cast<float>(page.anchor.y()));
  writeRect(out, RectI{});
  writeRecord(out, style.textParams);
  writeRecord(out, style.layerSet);
  out.u32(static_cast<uint32_t>(page.chars.size()));
  for (const stCharAttr& ch : page.chars) writeRecord(out, ch);
  return out.take();
}

}  // namespace

int InsertToProject(CProjectManager& project, PageView* view, std::span<const WorshipDef* const> items,
                    const stWorshipSettings& settings, CharMetricsSource& metrics) {
  int added = 0;
  const int width = project.frameSize().width();
  for (const WorshipDef* item : items) {
    if (item == nullptr) continue;
    const stWorshipStyle& style = settings.styles[worshipStyleIndex(settings, item->kind)];
    for (const WorshipProjectPage& built : worshipProjectPages(*item, settings, width, metrics)) {
      auto page = std::make_unique<CPageManager>(&project, view);
      page->setEffect(item->effect);
      const QByteArray record = textRecord(built, style);
      auto text = std::make_unique<CLMXObjectText>(page.get());
      ByteReader in{QByteArrayView(record)};
      if (text->ReadBuffer(in, false)) page->AddObject(std::move(text));
      // A picture the page cannot take leaves it without a background; the page is added all the same.
      if (item->hasBackground) page->SetBackgroundFile(item->background);
      CPageManager* appended = page.get();
      project.AppendPage(std::move(page));
      // Appending binds the page as one read from a file, which takes the blank thumbnail made
      // with it: the thumbnail is drawn only now, and written back at the next save.
      appended->LoadBackground();
      appended->PrepareAllObjects();
      appended->RenderThumbnail();
      appended->Unprepare();
      appended->SetModified(true);
      ++added;
    }
  }
  project.ClearUndo();
  return added;
}

}  // namespace orvella
