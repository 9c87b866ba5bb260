#pragma once

// A grid of gallery items over any list model, with optional label rows (group titles) that
// take a row of their own. Pictures are asked of the model only for the items in view, so a
// model may make them late and say so with dataChanged.
//
// Roles: DisplayRole the caption (tooltip, or the text of a label row), DecorationRole a QImage
// or QPixmap, Qt::UserRole the item's value, kGalleryLabelRole true for a label row.

#include <functional>
#include <vector>

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointer>

class QAbstractItemModel;

namespace orvella {

inline constexpr int kGalleryLabelRole = Qt::UserRole + 1;

struct GalleryItemState {
  bool hovered = false;
  bool current = false;
  bool enabled = true;
};

using GalleryItemPainter =
    std::function<void(QPainter& painter, const QRect& rect, const QModelIndex& index, GalleryItemState state)>;

class GalleryView : public QAbstractScrollArea {
 public:
  explicit GalleryView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model);
  QAbstractItemModel* model() const { return model_; }
  // Width 0: each item takes the full width.
  void setItemSize(QSize size);
  QSize itemSize() const { return itemSize_; }
  void setItemMargins(QMargins margins);
  void setShowLabels(bool show);
  void setPainter(GalleryItemPainter painter) { painter_ = std::move(painter); }
  void setOnClicked(std::function<void(int row)> onClicked) { onClicked_ = std::move(onClicked); }

  // The marked item (-1 none).
  void setCurrentRow(int row);
  int currentRow() const { return current_; }
  int hoveredRow() const { return hovered_; }

  // Where row sits in the view now (empty when it is a hidden label or out of range).
  QRect visualRect(int row) const;
  int rowAt(QPoint viewportPos) const;
  // Rows whose picture was asked since the last reset (for the lazy test).
  const std::vector<int>& rowsPainted() const { return painted_; }
  // One step of the in-ribbon arrows: a row of items up or down.
  void scrollRows(int rows);
  bool canScroll(int rows) const;
  int rowHeight() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void relayout();
  bool isLabel(int row) const;

  QPointer<QAbstractItemModel> model_;
  std::vector<QMetaObject::Connection> connections_;
  QSize itemSize_{20, 20};
  QMargins margins_;
  bool showLabels_ = true;
  GalleryItemPainter painter_;
  std::function<void(int)> onClicked_;
  std::vector<QRect> rects_;  // per row, content coordinates; empty for a hidden label
  int contentHeight_ = 0;
  int current_ = -1;
  int hovered_ = -1;
  std::vector<int> painted_;
};

// The look of an item that is a picture: hover and current frames around the model's picture.
void paintPictureItem(QPainter& painter, const QRect& rect, const QModelIndex& index, GalleryItemState state);
// A label row: the group title on a light band.
void paintLabelRow(QPainter& painter, const QRect& rect, const QString& text);

}  // namespace orvella
