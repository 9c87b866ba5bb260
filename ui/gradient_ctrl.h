#pragma once

// The gradient bar of the colour dialog: the bar in the gradient's colours with a marker per
// middle peg and a square per end peg, edited with the mouse and the keys. It paints into a back
// buffer (the selection outline inverts pixels, so drawing it twice removes it) and reports every
// edit to its owner through gradientNotify. Horizontal bars only: the dialog uses no other.

#include <cstdint>
#include <vector>

#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "ui/gradient_model.h"

class CGradientCtrl : public QWidget {
  Q_OBJECT

 public:
  // The notification codes.
  enum Notify {
    kSelChange = 1,
    kPegMoving = 2,
    kPegMoved = 3,
    kPegRemoved = 4,
    kCreatePeg = 5,
    kEditPeg = 6,
    kChanged = 7,
  };

  explicit CGradientCtrl(QWidget* parent = nullptr);

  CGradient& GetGradient() { return gradient_; }
  const CGradient& GetGradient() const { return gradient_; }
  // Repaints after the owner changed the gradient directly.
  void Refresh();

  int GetSelIndex() const { return selected_; }
  // Returns the previous selection; sends nothing.
  int SetSelIndex(int index);

  // top true: the top side, else the bottom side.
  void ShowPegSide(bool top, bool show);
  bool PegSideShown(bool top) const { return top ? showTop_ : showBottom_; }

  // Geometry, for the bar's client width W and height H.
  int PosToPixel(float pos) const;
  float PixelToPos(int x) const;
  QRect BarFrame() const;
  // Per middle peg in order: 0 on the row next to the bar, 1 on the row beyond it.
  std::vector<int> PegLevels() const;
  // The bounding box of a middle peg's marker on one side; empty when that side is hidden.
  QRect MarkerRect(int index, bool top) const;
  QRect EndSquare(bool end, bool top) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // code, a copy of the peg concerned and its index (see Notify).
  void gradientNotify(int code, const CPeg& peg, int index);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void send(int code, int index);
  void sendChanged();
  // The peg under a point by the press rule: markers, then the end squares, which win.
  int hitTest(QPoint p) const;
  int markerAt(QPoint p) const;
  // Moves the selected middle peg; the selection follows it by id.
  void movePeg(float pos);
  void keyMove(float pos);
  void tabToNext();
  void removeSelected();

  QPolygon marker(int index, int level, bool top) const;
  QRegion markersRegion() const;
  void render();
  // Renders the buffer again and repaints what changed: the bar and the markers before and after.
  void refreshBar(const QRegion& before);

  CGradient gradient_;
  int selected_ = orvella::kPegNone;
  QPoint pressPoint_;
  bool showTop_ = true;
  bool showBottom_ = false;
  bool dragging_ = false;
  QImage buffer_;
};
