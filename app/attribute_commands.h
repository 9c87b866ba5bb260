#pragma once

// The ribbon's attribute and effect commands. For each command the state handler shows the stored
// value and enables the control; the command stores the operator's value in the default block,
// the selection block or a page's effect block and sends it on to the selected objects, the page,
// the project or the play page.
//
// Which block a command edits is decided afresh each time from the current page's selection:
// nothing selected edits the default block (what new objects take); a selection the command
// reaches edits the selection block and is sent to the objects; any other selection disables the
// control.

#include <cstdint>
#include <map>
#include <optional>

#include "app/attribute_host.h"
#include "app/command_router.h"
#include "objects/lmx_object.h"
#include "project/project_listener.h"

namespace orvella {

struct FieldRule;

// Reads an edit field's text as the fields do: optional blanks, an optional sign, then the leading
// digits; no digits read as 0. Values beyond int32 saturate, so the clamp that follows holds.
int32_t parseFieldNumber(const QString& text);

class AttributeCommands : public CommandTarget, public ProjectListener {
 public:
  explicit AttributeCommands(AttributeHost& host);

  Action action(int id) override;

  // ProjectListener: the layer buttons show the selection's block once the change is done, the
  // default block at once.
  void attributesChanged(AttributeBlock block) override;

  bool onUpdate(int id, CommandState* state) override;

  // Master attribute mode: the family of commands that then goes to the whole project.
  bool masterAttributes() const { return master_; }
  void setMasterAttributes(bool on) { master_ = on; }
  static bool isMasterRouted(int32_t command);

  // The selected objects of the current page, or in master attribute mode for the commands of
  // its family every object of the selected pages; the receiver's result, 0 without a receiver.
  int RouteAttributeCommand(const CommandValue& value, int32_t command);

  // The parts of the block the controls edit now; null when the selection rules the control out.
  stLayer* GetCurrentLayer();
  stTextParams* GetTextParams();
  // The font part (width, spacing, leading, shear); `command` kCmdLeading asks for the leading.
  stFontAttr* GetFontScale(int32_t command);
  // The character format (face, size): never null.
  stFontDesc* GetCharFormat();
  // Which block those parts came from: true for the selection block.
  bool layerTargetIsSelection() const;
  bool charFormatTargetIsSelection() const;

  // Sends the value on when the selection holds an object with an attribute block.
  void ApplyToSelection(const CommandValue& value, int32_t command);
  // Sends the spacing on when one text (or timer/clock) object is selected.
  void ApplyFontScale(const CommandValue& value, int32_t command);
  // Shows the layer in the current layer button and sends it on as the current layer's command.
  void SetLayer(const stLayer& layer);
  // The current layer's colour becomes the COLORREF's red, green and blue, keeping its alpha.
  void SetSolidColor(uint32_t colorRef);
  void SetLayerAlpha(int32_t alpha);
  // A layer button was clicked (kCmdFillLayer to kCmdShadowLayer).
  void SelectLayerButton(int32_t id);
  // A page's effect icon was picked: transitions show the effect tab.
  void ShowEffectTab(int32_t effectType);

  int32_t currentLayerId() const { return currentLayer_; }
  int32_t paletteIndex() const { return paletteIndex_; }
  int32_t symbolSelection() const { return symbolSel_; }

  static constexpr int32_t kEffectTab = 6;

 private:
  enum class Target { None, Default, Selection };

  // Shows a stored value in its control only when it differs from what was last shown there: the
  // router asks for the state just before a command runs, and showing the old value then would
  // undo the operator's entry or choice before the command reads it. While the operator works in
  // the control nothing counts as shown.
  void showIndex(int id, int index);
  void showText(int id, const QString& text);
  // After a command the control shows the stored value again at the next state update.
  void forgetShown(int id) {
    shownIndex_.erase(id);
    shownText_.erase(id);
  }
  Target layerTarget() const;
  Target charFormatTarget() const;
  Target fontScaleTarget(int32_t command) const;
  stAttribute* block(Target target);

  // Selection tests on the current page; false without one.
  bool hasSelection() const;
  bool isAttributeObjectInSelection() const;
  bool isTextOrTimerInSelection() const;
  bool isSingleTextOrTimerSelected() const;
  bool isSingleTextSelected() const;
  bool isSinglePictureSelected() const;
  bool isPictureInSelection() const;
  bool isShapeInSelection() const;
  // The one selected picture's alpha; -1 otherwise.
  int32_t selectedPictureAlpha() const;

  // Numeric fields (attribute_fields.cpp).
  bool runField(const FieldRule& rule);
  void updateField(const FieldRule& rule, CommandState* state);
  std::optional<int32_t> storedValue(const FieldRule& rule);
  bool fieldEnabled(const FieldRule& rule);
  void storeAndSend(const FieldRule& rule, int32_t value);

  // Choices (attribute_choices.cpp).
  bool runChoice(int id);
  bool updateChoice(int id, CommandState* state);
  void chooseFontFace();
  void choosePageType();
  void chooseFillType();
  void chooseShadowType();
  void openColorSelection();
  bool chooseTexture(stLayer& layer);
  void choosePaletteColor();
  void chooseSymbol();
  void chooseShape();

  // Effect blocks (attribute_effects.cpp).
  bool runEffect(int id);
  bool updateEffect(int id, CommandState* state);
  bool hasSelectedPages() const;
  // An effect setting for the selected pages or the current-index page.
  void applyEffectValue(int32_t command, int32_t stPageEffect::*member, int32_t value);
  void toggleEffectFlag(int32_t command);
  void chooseTransition();

  AttributeHost& host_;
  bool master_ = false;
  int32_t currentLayer_ = kCmdFillLayer;
  int32_t paletteIndex_ = 0;
  int32_t symbolSel_ = -1;
  std::map<int, int> shownIndex_;
  std::map<int, QString> shownText_;
};

}  // namespace orvella
