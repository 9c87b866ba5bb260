#pragma once

// The program's colour picker: a palette page and a custom-colour page, in one of two modes.
// Single colour: the new colour over the old one. Gradient: the gradient bar with one peg per
// stop, the selected stop's alpha, the angle and the shape. Colours are COLORREF (0x00BBGGRR).

#include <cstdint>
#include <map>
#include <optional>

#include <QDialog>

class CGradientCtrl;
class CPeg;
class ColorPaletteGrid;
class ColorSwatch;
class QColorDialog;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace orvella {

inline constexpr uint32_t kColorStyleHex = 0x20;      // show the colour as hexadecimal text
inline constexpr uint32_t kColorStyle3dFrame = 0x40;  // a three-dimensional swatch frame
inline constexpr uint32_t kColorStyleDefault = 0x80000000;
inline constexpr int kMaxGradientStops = 16;

// A gradient as the dialog takes and gives it: count stops, the first at 0 and the last at 1,
// colours COLORREF, alphas 0..255 one per stop.
struct GradientChoice {
  float positions[kMaxGradientStops] = {};
  uint32_t colors[kMaxGradientStops] = {};
  int alphas[kMaxGradientStops] = {};
  int count = 2;
  int angle = 0;         // degrees, 0..360
  int shape = 0;         // 0 linear, 1 path
  bool pathAllowed = true;
};

// The new colour after OK; nothing after Cancel. The current colour's top byte is ignored.
std::optional<uint32_t> chooseSolidColor(QWidget* parent, uint32_t newColorref,
                                         uint32_t currentColorref,
                                         uint32_t style = kColorStyleDefault);
// Edits *inOut in place; false, *inOut untouched, after Cancel. A count outside 2..16 is taken
// as the nearest of those, and the result always holds 2 to 16 stops.
bool chooseGradient(QWidget* parent, GradientChoice* inOut, uint32_t style = kColorStyleDefault);

}  // namespace orvella

class CXTColorDialog : public QDialog {
  Q_OBJECT

 public:
  // Single colour.
  CXTColorDialog(uint32_t clrNew, uint32_t clrCurrent, uint32_t dwStyle, QWidget* parent = nullptr);
  // Gradient. The arrays hold count entries, at most 16 are read; a count below 2 is padded with
  // the last stop (the first entry when there is none).
  CXTColorDialog(const float* positions, const uint32_t* colors, const int* alphas, int angle,
                 int shape, bool pathAllowed, int count, uint32_t dwStyle, QWidget* parent = nullptr);

  bool IsGradientMode() const { return gradient_ != nullptr; }
  uint32_t GetColor() const { return clrNew_; }
  uint32_t GetCurrentColor() const { return clrCurrent_; }

  // A colour picked on a page: the new colour and, in gradient mode, the selected stop's colour.
  // With notify the pages show it too.
  void SetCurrentColor(uint32_t clr, bool notify = true);

  // The arrays take 16 entries; count gets the number of stops, 2 to 16.
  void GetGradientStops(float* positions, uint32_t* colors, int* alphas, int* angle, int* shape,
                        int* count) const;

  CGradientCtrl* gradientCtrl() const { return gradient_; }
  QSpinBox* angleField() const { return angle_; }
  QSpinBox* alphaField() const { return alpha_; }
  QRadioButton* linearRadio() const { return linear_; }
  QRadioButton* pathRadio() const { return path_; }
  QLineEdit* hexField() const { return hex_; }
  ColorPaletteGrid* paletteGrid() const { return grid_; }
  QColorDialog* customPage() const { return custom_; }
  ColorSwatch* swatch() const { return swatch_; }
  QTabWidget* pages() const { return tabs_; }

 signals:
  // The colour the pages are to show.
  void colorUpdated(uint32_t colorref);

 private:
  void build(uint32_t style);
  void buildGradient(QWidget* host);
  void onGradientNotify(int code, const CPeg& peg, int index);
  // The stored alpha of the stop at a peg index, by the peg's id.
  int alphaAt(int index) const;
  void showSelectedAlpha();

  uint32_t clrNew_ = 0;
  uint32_t clrCurrent_ = 0;
  int shape_ = 0;
  bool pathAllowed_ = true;
  // Alpha per stop, keyed by peg id, so it stays with its stop when the pegs are re-sorted.
  std::map<int, int> alphas_;

  QTabWidget* tabs_ = nullptr;
  ColorPaletteGrid* grid_ = nullptr;
  QColorDialog* custom_ = nullptr;
  ColorSwatch* swatch_ = nullptr;
  QLineEdit* hex_ = nullptr;
  CGradientCtrl* gradient_ = nullptr;
  QSpinBox* angle_ = nullptr;
  QSpinBox* alpha_ = nullptr;
  QRadioButton* linear_ = nullptr;
  QRadioButton* path_ = nullptr;
};
