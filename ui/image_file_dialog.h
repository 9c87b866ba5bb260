#pragma once

// The image file dialog: Qt's own (non-native) file dialog with a preview of the file under the
// cursor, drawn fitted and centred over a checkerboard. For picture layers it also carries the
// stretched/tiled choice, which writes the layer's flag at once.

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "records/attribute_records.h"

class QFileDialog;
class QLabel;
class QRadioButton;

namespace orvella {
// The template that carries the layer's stretch choice.
inline constexpr unsigned kImageDialogLayerTemplate = 1582;
// The chosen path holds at most this many characters; a longer one is not returned.
inline constexpr int kImageDialogPathLimit = 10000;
// The preview area.
inline constexpr QSize kImagePreviewSize{200, 200};

// Where an image of `image` size goes in `area`: scaled by the smaller ratio, sizes truncated,
// centred on the other axis. Empty for an empty size.
QRect imagePreviewRect(QSize image, QSize area);
// The preview of a file: white when it does not decode as an image (missing, not a regular file,
// too large, another kind of file), else the picture over a checkerboard of 5-pixel cells.
QImage renderImagePreview(const QString& path, QSize area);
}  // namespace orvella

class CImageFileDialog {
 public:
  CImageFileDialog() = default;

  // Shows the open (save false) or save dialog; 1 when the operator confirmed, 2 otherwise. With
  // multiple selection several files may be chosen (paths()). With the layer template `layer` is
  // the picture layer whose stretch flag the dialog's choice writes.
  int Run(bool save, const QString& filter, const QString& title, const QString& initialFile,
          bool multiple = false, unsigned templateId = 0, stLayer* layer = nullptr,
          QWidget* parent = nullptr);

  // The chosen path: the initial file until a choice is confirmed.
  QString path() const { return path_; }
  QStringList paths() const { return paths_; }

  // The dialog as Run builds it, for callers and tests that drive it themselves; the preview
  // follows the current file.
  QFileDialog* build(bool save, const QString& filter, const QString& title,
                     const QString& initialFile, bool multiple, unsigned templateId,
                     stLayer* layer, QWidget* parent);
  QLabel* previewLabel() const { return preview_; }
  QRadioButton* stretchButton() const { return stretch_; }
  QRadioButton* tileButton() const { return tile_; }

 private:
  QString path_;
  QStringList paths_;
  QLabel* preview_ = nullptr;
  QRadioButton* stretch_ = nullptr;
  QRadioButton* tile_ = nullptr;
};
