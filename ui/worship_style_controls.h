#pragma once

// The worship style controls of the play page: they always show and edit the style of the
// current tab (its kind's own block when "Apply Separately" is ticked, else the shared one), plus
// the current tab's reference-mode box and, on the responsive-reading tab, the speaker controls.
// Changes reach the schedule through the style functions; the item on air is then re-cued
// through the callback. Refreshes from code never run a change handler.

#include <array>
#include <functional>
#include <vector>

#include <QWidget>

#include "ui/font_list.h"
#include "worship/schedule_model.h"
#include "worship/worship_settings.h"

class ColorPickerButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSlider;

namespace orvella {

class ClampField;

// Control ids, as the re-cue callback receives them.
inline constexpr int kIdPositionSlider = 1168;
inline constexpr int kIdLinesBox = 1159;
inline constexpr int kIdSpacingField = 1163;
inline constexpr int kIdLeadingField = 1165;
inline constexpr int kIdApplySeparately = 1181;
inline constexpr int kIdAttributes = 1182;
inline constexpr int kIdFaceBox = 2800;
inline constexpr int kIdSizeBox = 2801;

// The size list: 8 to 100 in steps of 4, plus a stored size that is not among them, in order.
QStringList fontSizeEntries(int32_t storedSize);

class WorshipStyleControls : public QWidget {
  Q_OBJECT
 public:
  using Recue = std::function<void(int controlId)>;

  // Settings and schedule must outlive the controls.
  WorshipStyleControls(WorshipSettings& settings, ScheduleModel& schedule, QWidget* parent = nullptr);

  void setRecue(Recue recue) { recue_ = std::move(recue); }
  // The tab's controls are shown and every control refreshed.
  void setCurrentTab(int tab);
  int currentTab() const { return tab_; }
  // The slider's range: 0 to 1080 for output format index 1, else 0 to 480.
  void setOutputFormat(int outputFormatIndex);
  // The slider's ticks on the left (the main frame's monitor-swap option), else on the right.
  void setTicksLeft(bool left);
  // The faces offered, in the font gallery's "All Fonts" order; by default the installed ones.
  void setFonts(std::vector<InstalledFont> fonts);
  // Every control from the settings.
  void refresh();

  QGroupBox* group() const { return group_; }
  QCheckBox* applySeparately() const { return separate_; }
  QSlider* positionSlider() const { return slider_; }
  QComboBox* linesBox() const { return lines_; }
  ClampField* spacingField() const { return spacing_; }
  ClampField* leadingField() const { return leading_; }
  QComboBox* faceBox() const { return face_; }
  QComboBox* sizeBox() const { return size_; }
  QPushButton* attributesButton() const { return attributes_; }
  QComboBox* referenceBox(int kind) const { return references_[static_cast<size_t>(kind)]; }
  QCheckBox* twoPerson() const { return twoPerson_; }
  ColorPickerButton* roleButton(int role) const { return roles_[static_cast<size_t>(role)]; }

 private:
  QWidget* buildStyleGroup();
  QWidget* buildReferenceRow();
  QWidget* buildReadingRow();
  int style() const;
  void recue(int controlId);
  void onApplySeparately(bool checked);
  void onSpacing();
  void onFont(int controlId);
  void onAttributes();
  void selectFace(const QString& face);
  void fillSizes(int32_t stored);

  WorshipSettings& settings_;
  ScheduleModel& schedule_;
  Recue recue_;
  int tab_ = 0;
  std::vector<InstalledFont> fonts_;

  QGroupBox* group_ = nullptr;
  QCheckBox* separate_ = nullptr;
  QSlider* slider_ = nullptr;
  QComboBox* lines_ = nullptr;
  ClampField* spacing_ = nullptr;
  ClampField* leading_ = nullptr;
  QComboBox* face_ = nullptr;
  QComboBox* size_ = nullptr;
  QPushButton* attributes_ = nullptr;
  std::array<QComboBox*, kWorshipKindCount> references_{};
  QWidget* readingRow_ = nullptr;
  QCheckBox* twoPerson_ = nullptr;
  std::array<ColorPickerButton*, kRoleCount> roles_{};
};

}  // namespace orvella
