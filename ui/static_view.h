#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

namespace orvella {

// A picture drawn stretched over the whole control: the text import preview and the play page's
// monitors. The pixels are 32-bit, B G R and the key, as the renderers write them; the key is not
// shown: the colours appear over black.
class CStaticView : public QWidget {
  Q_OBJECT
 public:
  explicit CStaticView(QWidget* parent = nullptr);

  // Drops the old picture and makes a width x height one of opaque black; a size that is not
  // positive leaves no picture.
  void SetImageSize(int width, int height);
  // Copies a picture of exactly the control's picture size (rows strideBytes apart, top row
  // first, or bottom row first with flip set) and repaints. Refused (false) without a picture,
  // without pixels, or when the size differs or the stride is shorter than a row.
  bool SetPixels(const void* pixels, QSize size, qsizetype strideBytes, bool flip);
  bool SetPixels(const QImage& image, bool flip);
  // Opaque black again.
  void Clear();

  QSize imageSize() const { return image_.size(); }
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace orvella
