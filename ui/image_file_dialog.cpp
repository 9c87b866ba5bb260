/*
 * Runs a file dialog with an image preview at its side and, for one template id, two radio buttons
 * that write straight into the caller's layer. Run takes the dialog from build, executes it and
 * deletes it on return, so the widget pointers kept in members hold good only while that dialog
 * lives. A change of the current file leads to renderImagePreview, which reads the image size,
 * places it with imagePreviewRect and decodes it at the placed size.
 */
#include "ui/image_file_dialog.h"

#include <algorithm>
#include <memory>

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/strings.h"
#include "render/image_file.h"
#include "render/image_ops.h"
#include "resources/string_ids.h"
#include "ui/file_dialog_locale.h"

namespace orvella {

QRect imagePreviewRect(QSize image, QSize area) {
  if (image.isEmpty() || area.isEmpty()) return {};
  const double ratio = std::min(double(area.width()) / image.width(),
                                double(area.height()) / image.height());
  // A 400 x 300 image in 200 x 200 has ratio min(0.5, 0.67) = 0.5, so it becomes 200 x 150 at (0,
  // 25). Smaller images are scaled up. A side may truncate to 0, as for 1000 x 2, and the
  // rectangle then counts as empty.
  const int w = static_cast<int>(image.width() * ratio);
  const int h = static_cast<int>(image.height() * ratio);
  return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

QImage renderImagePreview(const QString& path, QSize area) {
  QImage out(area, QImage::Format_ARGB32);
  // Filled before the first return, so that each early exit below hands back plain white.
  out.fill(0xFFFFFFFF);
  if (area.isEmpty()) return out;
  // Decoded at the size shown: a large photograph costs a fraction of its full decode.
  const QRect placed = imagePreviewRect(GetImageFileSize(path), area);
  if (placed.isEmpty()) return out;
  const DecodedImage decoded = LoadImageFileScaled(path, placed.size());
  if (decoded.isNull()) return out;
  DrawCheckerboard(reinterpret_cast<uint32_t*>(out.bits()), out.width(), out.height(), 5);
  // Wraps the decoded pixels without copying them, so decoded has to outlive picture. Transparent
  // parts let the checkerboard show through.
  const QImage picture(reinterpret_cast<const uchar*>(decoded.pixels.get()), decoded.width,
                       decoded.height, decoded.width * 4, QImage::Format_ARGB32);
  QPainter g(&out);
  g.drawImage(placed.topLeft(), picture);
  return out;
}

}  // namespace orvella

using namespace orvella;

QFileDialog* CImageFileDialog::build(bool save, const QString& filter, const QString& title,
                                     const QString& initialFile, bool multiple,
                                     unsigned templateId, stLayer* layer, QWidget* parent) {
  // After a cancelled run path() still gives the initial file, while paths() is empty.
  path_ = initialFile;
  paths_.clear();
  auto* dialog = new QFileDialog(parent, title, QString(), filter);
  useInterfaceLocale(*dialog);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save       ? QFileDialog::AnyFile
                      : multiple ? QFileDialog::ExistingFiles
                                 : QFileDialog::ExistingFile);
  if (!initialFile.isEmpty()) dialog->selectFile(initialFile);

  auto* side = new QWidget(dialog);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  preview_ = new QLabel(side);
  preview_->setFixedSize(kImagePreviewSize);
  preview_->setPixmap(QPixmap::fromImage(renderImagePreview(QString(), kImagePreviewSize)));
  column->addWidget(preview_);
  if (templateId == kImageDialogLayerTemplate && layer) {
    tile_ = new QRadioButton(loadString(kStrTile), side);
    stretch_ = new QRadioButton(loadString(kStrStretch), side);
    // Any value but 1 shows as tiled. The button is checked before the signals are connected, so
    // merely opening the dialog leaves the flag as it was.
    const int32_t flag = layer->stretch;
    (flag == 1 ? stretch_ : tile_)->setChecked(true);
    // The choice reaches the layer at once, whether or not the dialog is confirmed.
    QObject::connect(tile_, &QRadioButton::toggled, dialog, [layer](bool on) {
      // A change toggles both buttons; the one going off must not write. The layer has to outlive
      // the dialog.
      if (on) layer->stretch = 0;
    });
    QObject::connect(stretch_, &QRadioButton::toggled, dialog, [layer](bool on) {
      if (on) layer->stretch = 1;
    });
    column->addWidget(tile_);
    column->addWidget(stretch_);
  }
  column->addStretch(1);
  // The side panel takes a new column after the last one and spans all rows.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
    grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
  else if (dialog->layout())
    dialog->layout()->addWidget(side);

  QLabel* label = preview_;
  QObject::connect(dialog, &QFileDialog::currentChanged, label, [label](const QString& file) {
    label->setPixmap(QPixmap::fromImage(renderImagePreview(file, kImagePreviewSize)));
  });
  return dialog;
}

int CImageFileDialog::Run(bool save, const QString& filter, const QString& title,
                          const QString& initialFile, bool multiple, unsigned templateId,
                          stLayer* layer, QWidget* parent) {
  std::unique_ptr<QFileDialog> dialog(
      build(save, filter, title, initialFile, multiple, templateId, layer, parent));
  if (dialog->exec() != QDialog::Accepted) return 2;
  QStringList chosen;
  // A path of 9999 characters passes and one of 10000 is dropped. If none is left, the result is
  // the same as for a cancel.
  for (const QString& file : dialog->selectedFiles())
    if (file.size() < kImageDialogPathLimit) chosen << file;
  if (chosen.isEmpty()) return 2;
  paths_ = chosen;
  path_ = chosen.first();
  return 1;
}
