#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

namespace orvella {

// One effect icon of the play page: a 32 x 32 picture at (2, 2) on black, or on red when it is
// highlighted. Without a list or with no index it shows nothing of its own.
class CStaticEffect : public QWidget {
  Q_OBJECT
 public:
  explicit CStaticEffect(QWidget* parent = nullptr);

  // Borrowed; the list outlives the control.
  void SetImageList(const QList<QPixmap>* images);
  // Shows the control and the picture at index (-1 for none).
  void SetImage(int index, bool highlight);

  int imageIndex() const { return index_; }
  bool highlighted() const { return highlight_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QList<QPixmap>* images_ = nullptr;
  int index_ = -1;
  bool highlight_ = false;
};

}  // namespace orvella
