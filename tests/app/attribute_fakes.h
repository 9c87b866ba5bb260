/*
 * Scripted doubles for testing attribute commands without opening a dialog. A test sets the public
 * members first, runs the command, then reads the same members to see what was asked for or shown.
 * Page, project and attribute block requests go through to the real main frame, so a change made
 * to a block through the host is a change to the frame's own block. Everything else is answered
 * from plain fields, and the recording vectors only grow, so a test with several steps has to
 * clear them or compare sizes.
 */
#pragma once

// Stand-ins for what the attribute commands talk to: the ribbon's value controls, an object that
// records the commands it receives, and a host that takes the pages, the project and the blocks
// from a real main frame while the dialogs, keys, icons and buttons are scripted.

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/attribute_host.h"
#include "app/main_frame.h"
#include "objects/lmx_object.h"
#include "ui/ribbon_fields.h"

namespace orvella::test {

class FakeFields : public RibbonFields {
 public:
  QString fieldText(int id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? QString() : it->second;
  }
  // Like the ribbon's controls: what the operator is typing stays until the entry is done.
  void showFieldText(int id, const QString& text) override {
    written[id] = text;
    // An active field keeps its text: with "12" in an active field, showing "40" leaves fieldText
    // at "12" while written holds "40".
    if (!active.count(id)) texts[id] = text;
  }
  bool isFieldActive(int id) const override { return active.count(id) != 0; }
  int fieldIndex(int id) const override {
    auto it = indexes.find(id);
    // An id that was never given an index reads as -1, which keeps it distinct from index 0.
    return it == indexes.end() ? -1 : it->second;
  }
  void showFieldIndex(int id, int index) override {
    indexes[id] = index;
    // Repeats are kept too, so showing index 2 twice leaves {2, 2} and a redundant refresh can be
    // seen.
    shownIndexes[id].push_back(index);
  }
  // Answers only from values, which showFieldIndex does not touch; a test that needs both an index
  // and its item value sets both.
  std::optional<int64_t> chosenItemValue(int id) const override {
    auto it = values.find(id);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::optional<FontChoice> installedFont(const QString& face) const override {
    for (const FontChoice& font : fonts)
      if (font.face == face) return font;
    return std::nullopt;
  }
  void AddRecentFont(const FontChoice& font) override { recent.push_back(font.face); }

  std::map<int, QString> texts;
  std::map<int, QString> written;  // the last text shown, whether or not the field took it
  std::set<int> active;
  std::map<int, int> indexes;
  std::map<int, std::vector<int>> shownIndexes;
  std::map<int, int64_t> values;
  std::vector<FontChoice> fonts;
  QStringList recent;
};

// An object of any type code that takes every command and keeps what it got.
class StubObject : public CLMXObject {
 public:
  StubObject(ObjectPage* page, int32_t type) : CLMXObject(page), type_(type) {}
  int32_t GetType() const override { return type_; }
  bool ApplyCommand(const CommandValue& value, int32_t code) override {
    received.emplace_back(code, value);
    // Accepting every code lets a test see all that was sent, whatever type code the object was
    // given.
    return true;
  }
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const auto& [code, value] : received) out.push_back(code);
    return out;
  }
  template <class T>
  const T* last(int32_t code) const {
    // Searches from the newest entry and stops at the first one with this code. If that entry
    // holds a type other than T the result is null, even when an older entry would match. The
    // pointer refers into received, so another ApplyCommand may invalidate it.
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (it->first == code) return std::get_if<T>(&it->second);
    return nullptr;
  }

  std::vector<std::pair<int32_t, CommandValue>> received;

 private:
  int32_t type_;
};

class FakeHost : public AttributeHost {
 public:
  explicit FakeHost(CMainFrame& frame) : frame_(frame) {}

  stAttribute& defaultAttributes() override { return frame_.defaultAttributes(); }
  stAttribute& selectionAttributes() override { return frame_.selectionAttributes(); }
  CPageManager* GetCurrentPage() const override { return frame_.GetCurrentPage(); }
  CPageManager* GetCurrentIndexPage() const override { return frame_.GetCurrentIndexPage(); }
  CProjectManager* GetActiveProject() const override { return frame_.GetActiveProject(); }
  int32_t mode() const override { return frameMode; }
  Qt::KeyboardModifiers keyModifiers() const override { return keys; }
  EffectIconChoice selectedEffectIcon() const override { return icon; }
  bool applyAutomationEffect(int32_t value, int32_t command) override {
    // Without the dialog the call is refused and leaves no entry in automation.
    if (!automationDialog) return false;
    automation.emplace_back(value, command);
    return true;
  }
  bool hasAutomationDialog() const override { return automationDialog; }
  void showLayerInButton(int32_t id, const stLayer& /*layer*/) override { buttonFills.push_back(id); }
  void repaintLayerButtons(int32_t selectedId) override { buttonRepaints.push_back(selectedId); }
  void UpdateLayerButtons(int32_t block) override { shownBlocks.push_back(block); }
  int32_t ribbonTab() const override { return tab; }
  void selectRibbonTab(int32_t index) override {
    tab = index;
    // Counts every call, even one that selects the current tab again; assigning tab directly is
    // not counted.
    ++tabSelections;
  }
  RibbonFields* ribbonFields() const override { return fields; }
  void setToolMode(int32_t mode) override { toolMode = mode; }
  void setInsertShape(int32_t kind) override { shapeKind = kind; }
  std::optional<uint32_t> chooseSolidColor(uint32_t newColor, uint32_t currentColor) override {
    colorAsked.emplace_back(newColor, currentColor);
    // The scripted answer is not used up, so each later call gets the same one until the test
    // changes it.
    return colorAnswer;
  }
  std::optional<LayerGradient> chooseGradient(const LayerGradient& current, bool shapeFill) override {
    gradientAsked.emplace_back(current, shapeFill);
    return gradientAnswer;
  }
  std::optional<QString> chooseTextureFile(stLayer& layer) override {
    ++textureAsked;
    // The stretch is written into the caller's layer before the answer is returned, and so even
    // when textureAnswer is empty.
    if (textureStretchAnswer) layer.stretch = *textureStretchAnswer;
    return textureAnswer;
  }

  int32_t frameMode = kModeEdit;
  Qt::KeyboardModifiers keys = Qt::NoModifier;
  EffectIconChoice icon;
  bool automationDialog = false;
  std::vector<std::pair<int32_t, int32_t>> automation;
  std::vector<int32_t> buttonFills;
  std::vector<int32_t> buttonRepaints;
  std::vector<int32_t> shownBlocks;
  int32_t tab = 0;
  int tabSelections = 0;
  // Not owned, and null until a test points it at its fields; that object must outlive its use
  // through the host.
  RibbonFields* fields = nullptr;
  int32_t toolMode = kToolSelect;
  int32_t shapeKind = 0;
  std::vector<std::pair<uint32_t, uint32_t>> colorAsked;
  std::optional<uint32_t> colorAnswer;
  std::vector<std::pair<LayerGradient, bool>> gradientAsked;
  std::optional<LayerGradient> gradientAnswer;
  int textureAsked = 0;
  std::optional<QString> textureAnswer;
  std::optional<int32_t> textureStretchAnswer;  // what the dialog's tile/stretch buttons wrote

 private:
  // Held by reference, so the frame must outlive this host.
  CMainFrame& frame_;
};

}  // namespace orvella::test
