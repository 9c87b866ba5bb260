#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

namespace orvella {

// The line-position strip of the play page: one numbered cell per line of the section on air, in
// one row up to ten cells and in two rows above that. A click on another cell asks to restart
// play there; setting the cells or the selection from code never does.
class CStaticLine : public QWidget {
  Q_OBJECT
 public:
  explicit CStaticLine(QWidget* parent = nullptr, int controlId = 1193);

  // n cells (0 empties the strip); with pairs set each label is "k:base+k".
  void SetCells(int count, int base = 0, bool pairs = false);
  void SetSelected(int cell);

  int cellCount() const { return count_; }
  int selected() const { return selected_; }
  int controlId() const { return id_; }
  // The cell's rectangle in the client, empty for a cell that does not exist.
  QRect cellRect(int cell) const;
  // The cell under a client point, or -1.
  int cellAt(QPoint point) const;
  // What the cell reads: its number, with pairs "number:base+number" (the line in the section and
  // in the whole item); empty for a cell that does not exist.
  QString cellLabel(int cell) const;

 signals:
  // The operator clicked a cell that was not selected; it is selected already.
  void restartPlay(int controlId, int cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int id_;
  int count_ = 0;
  int selected_ = -1;
  int base_ = 0;
  bool pairs_ = false;
  QFont font_;
};

}  // namespace orvella
