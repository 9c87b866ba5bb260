#pragma once

// The font-face gallery: "Recently Used Fonts" with the recent list, then "All Fonts" with the
// Korean fonts first and the others after, symbol fonts left out. Each face is shown in itself
// at 13 points. The recent list lives in the profile section "RF", keys "0" to "9".

#include <memory>
#include <vector>

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStringList>

#include "ui/font_list.h"
#include "ui/ribbon_bar.h"

class QSettings;

namespace orvella {

inline constexpr int kRecentFontCount = 10;

// The recent faces, newest first, at most ten.
class RecentFontList {
 public:
  // What Add changed, for the gallery to follow.
  struct Change {
    bool none = false;     // the face was first already
    int removedAt = -1;    // its old place, or the dropped last entry's
  };
  const QStringList& faces() const { return faces_; }
  void setFaces(QStringList faces);
  Change add(const QString& face);

 private:
  QStringList faces_;
};

// Reads "RF"/"0".."9" in order, skipping empty values.
QStringList readRecentFonts(QSettings& profile);
// Writes all ten keys, empty beyond the list: a shorter list must not leave stale entries that
// the next start would read back.
void writeRecentFonts(QSettings& profile, const QStringList& faces);

// Draws the list's section labels as titles; every face in itself.
class FontListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class FontGallery : public RibbonFontSource {
 public:
  FontGallery(std::vector<InstalledFont> fonts, const QStringList& recent);

  QStandardItemModel* model() const { return model_.get(); }
  const RecentFontList& recent() const { return recent_; }
  bool isInstalled(const QString& face) const { return findInstalledFont(fonts_, face) != nullptr; }

  std::optional<FontChoice> installedFont(const QString& face) const override;
  void AddRecentFont(const FontChoice& font) override;
  void SaveRecentFonts(QSettings& profile) const;

 private:
  QStandardItem* makeItem(const InstalledFont& font) const;

  std::vector<InstalledFont> fonts_;
  RecentFontList recent_;
  std::unique_ptr<QStandardItemModel> model_;
};

}  // namespace orvella
