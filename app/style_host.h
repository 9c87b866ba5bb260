#pragma once

// What the style gallery commands ask of the main frame. The frame implements it; the commands
// and their tests see nothing else of it.

#include <cstdint>
#include <optional>

#include <QStringList>
#include <QtCore/qnamespace.h>

#include "objects/lmx_object.h"
#include "records/attribute_records.h"

class CPageManager;

namespace orvella {

class StyleHost {
 public:
  // The page shown in the editor; null without one.
  virtual CPageManager* GetCurrentPage() const = 0;
  // The selection's attribute block and the layer button that is down (kCmdFillLayer to kCmdShadowLayer).
  virtual stAttribute& selectionAttributes() = 0;
  virtual int32_t currentLayerId() const = 0;
  // The Korean user interface shows a Hangul sample in text style thumbnails.
  virtual bool styleKoreanSample() const = 0;
  // Routes an attribute command as the attribute commands do (the selection of the page, or the
  // project in master attribute mode); non-zero when it was carried out.
  virtual int RouteAttributeCommand(const CommandValue& value, int32_t command) = 0;
  // The modifier keys held now (Ctrl inserts the chosen clip art).
  virtual Qt::KeyboardModifiers keyModifiers() const = 0;
  // The image file dialog for clip art, several files at once; empty when cancelled.
  virtual QStringList styleChooseImageFiles() = 0;
  // The row the operator chose in the ribbon's gallery of command `galleryId`; none without one.
  virtual std::optional<int> styleChosenRow(int /*galleryId*/) const { return std::nullopt; }
  // A page changed by a style command is shown again.
  virtual void stylePageChanged() = 0;

 protected:
  ~StyleHost() = default;
};

}  // namespace orvella
