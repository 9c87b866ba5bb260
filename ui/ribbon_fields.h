#pragma once

// The ribbon's value controls (edit fields, combo boxes, sliders, galleries), reached by their
// command ids. The attribute and effect commands read what the operator entered or chose through
// it and their state handlers show the stored values through it. Showing a value never runs the
// control's command: only the operator's own entry or choice does.

#include <cstdint>
#include <optional>

#include <QString>

namespace orvella {

// An installed font as the font-face list offers it: the name stored in projects and in the
// recent-font list, and the character set and pitch and family a character format records.
struct FontChoice {
  QString face;
  uint8_t charSet = 0;         // 0x81 Korean, 0 otherwise (2 symbol fonts are not offered)
  uint8_t pitchAndFamily = 0;  // 1 fixed pitch, 2 variable pitch
};

class RibbonFields {
 public:
  // The text of edit or combo `id`; "" when there is no such control.
  virtual QString fieldText(int id) const = 0;
  // Shows `text` in edit or combo `id`, unless the operator is working in it (it has the focus
  // or its list is open).
  virtual void showFieldText(int id, const QString& text) = 0;
  // Whether the operator is working in edit or combo `id` now.
  virtual bool isFieldActive(int id) const = 0;

  // The chosen item of a combo with fixed choices, the position of a slider or
  // the chosen item of gallery `id`; -1 when none.
  virtual int fieldIndex(int id) const = 0;
  // Shows item or position `index` in control `id` (-1: no gallery item marked).
  virtual void showFieldIndex(int id, int index) = 0;
  // The value of the chosen item of gallery `id`: the palette's COLORREF, the symbol's strip
  // number x 65536 + character code, the shape kind, the transition item.
  virtual std::optional<int64_t> chosenItemValue(int id) const = 0;

  // The installed font of that name, as the font-face list holds it.
  virtual std::optional<FontChoice> installedFont(const QString& face) const = 0;
  // Puts a face at the head of the recent fonts (the list and its gallery section).
  virtual void AddRecentFont(const FontChoice& font) = 0;

 protected:
  ~RibbonFields() = default;
};

}  // namespace orvella
