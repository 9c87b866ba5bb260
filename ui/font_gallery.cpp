/*
 * Builds the font gallery's model and keeps its recent section in step with the recent list. The
 * rows are a label, the recent faces, a second label, then the installed fonts. RecentFontList
 * decides what moves or drops out, and FontGallery repeats that change on the rows, so entry k of
 * the list must stay at row 1 + k. The delegate draws the rows by the roles set on the items here.
 */
#include "ui/font_gallery.h"

#include <QPainter>
#include <QSettings>

#include "platform/strings.h"
#include "resources/string_ids.h"
#include "ui/ribbon_gallery_view.h"

namespace orvella {

namespace {

QStandardItem* makeLabel(int id) {
  auto* item = new QStandardItem(loadString(id));
  item->setData(true, kGalleryLabelRole);
  // Without flags the label can be neither selected nor chosen as a font.
  item->setFlags(Qt::NoItemFlags);
  QFont bold;
  bold.setBold(true);
  item->setData(bold, Qt::FontRole);
  item->setData(QColor(0xEE, 0xF0, 0xF3), Qt::BackgroundRole);
  item->setData(QSize(0, 21), Qt::SizeHintRole);
  return item;
}

FontChoice choiceOf(const InstalledFont& font) {
  return FontChoice{font.face, static_cast<uint8_t>(font.korean ? 0x81 : 0), static_cast<uint8_t>(font.fixedPitch ? 1 : 2)};
}

}  // namespace

void FontListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Labels are told from faces by this role alone; a face item never sets it, and a missing value
  // reads as false.
  if (index.data(kGalleryLabelRole).toBool()) {
    painter->save();
    paintLabelRow(*painter, option.rect, index.data().toString());
    painter->restore();
    return;
  }
  QStyleOptionViewItem face = option;
  face.rect.adjust(4, 0, 0, 0);  // 4 pixels in, as the list has always shown its faces
  QStyledItemDelegate::paint(painter, face, index);
}

QSize FontListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The height comes from the item, 21 for a label and 26 for a face. An item without a hint gives
  // an invalid size with height -1 and gets the base class's size.
  const QSize hint = index.data(Qt::SizeHintRole).toSize();
  return hint.height() > 0 ? QSize(QStyledItemDelegate::sizeHint(option, index).width(), hint.height())
                           : QStyledItemDelegate::sizeHint(option, index);
}

void RecentFontList::setFaces(QStringList faces) {
  // Keeps the first of equal faces, the newest, before the list is cut from its old end; cutting
  // first could leave fewer than ten.
  faces.removeDuplicates();
  while (faces.size() > kRecentFontCount) faces.removeLast();
  faces_ = std::move(faces);
}

RecentFontList::Change RecentFontList::add(const QString& face) {
  Change change;
  if (!faces_.isEmpty() && faces_.front() == face) {
    change.none = true;
    return change;
  }
  // Compares exactly, case included, so callers pass the installed font's own face, as
  // AddRecentFont does. A new face gives -1, which stays the answer while the list has room. With
  // ten entries, a new face reports 9, the place of the one dropped; a face at place 3 reports 3.
  change.removedAt = static_cast<int>(faces_.indexOf(face));
  if (change.removedAt >= 0) {
    faces_.removeAt(change.removedAt);
  } else if (faces_.size() == kRecentFontCount) {
    change.removedAt = kRecentFontCount - 1;
    faces_.removeLast();
  }
  faces_.prepend(face);
  return change;
}

QStringList readRecentFonts(QSettings& profile) {
  QStringList faces;
  profile.beginGroup(QStringLiteral("RF"));
  for (int k = 0; k < kRecentFontCount; ++k) {
    const QString face = profile.value(QString::number(k)).toString();
    if (!face.isEmpty()) faces.push_back(face);
  }
  profile.endGroup();
  return faces;
}

void writeRecentFonts(QSettings& profile, const QStringList& faces) {
  profile.beginGroup(QStringLiteral("RF"));
  // value(k) gives an empty string past the end of the list.
  for (int k = 0; k < kRecentFontCount; ++k) profile.setValue(QString::number(k), faces.value(k));
  profile.endGroup();
}

FontGallery::FontGallery(std::vector<InstalledFont> fonts, const QStringList& recent)
    : fonts_(std::move(fonts)), model_(std::make_unique<QStandardItemModel>()) {
  // Recent faces keep their order; the ones no longer installed are dropped.
  QStringList kept;
  // A stored name may be any of a font's names; keeping the font's main face lets setFaces see two
  // names of one font as duplicates.
  for (const QString& face : recent)
    if (const InstalledFont* font = findInstalledFont(fonts_, face)) kept.push_back(font->face);
  recent_.setFaces(kept);
  model_->appendRow(makeLabel(kStrRecentFonts));
  // The lookup relies on each font listing its own face among its names, as
  // enumerateInstalledFonts ensures; otherwise it could return null here.
  for (const QString& face : recent_.faces()) model_->appendRow(makeItem(*findInstalledFont(fonts_, face)));
  model_->appendRow(makeLabel(kStrAllFonts));
  // A Korean face starting with '@' is left out of both passes, since the second takes only the
  // fonts that are not Korean.
  for (const InstalledFont& font : fonts_)
    if (font.korean && !font.face.startsWith('@') && !font.symbol) model_->appendRow(makeItem(font));
  for (const InstalledFont& font : fonts_)
    if (!font.korean && !font.symbol) model_->appendRow(makeItem(font));
}

// The item belongs to nobody until the caller puts it in the model, which then owns it.
QStandardItem* FontGallery::makeItem(const InstalledFont& font) const {
  auto* item = new QStandardItem(font.face);
  QFont face(font.face);
  face.setPointSize(13);
  item->setData(face, Qt::FontRole);
  item->setData(font.face, Qt::UserRole);
  item->setData(QSize(0, 26), Qt::SizeHintRole);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

std::optional<FontChoice> FontGallery::installedFont(const QString& face) const {
  const InstalledFont* font = findInstalledFont(fonts_, face);
  if (!font) return std::nullopt;
  return choiceOf(*font);
}

void FontGallery::AddRecentFont(const FontChoice& choice) {
  const InstalledFont* font = findInstalledFont(fonts_, choice.face);
  if (!font) return;
  const RecentFontList::Change change = recent_.add(font->face);
  if (change.none) return;
  // The recent section starts after its label, row 0.
  if (change.removedAt >= 0) model_->removeRow(1 + change.removedAt);
  model_->insertRow(1, makeItem(*font));
}

void FontGallery::SaveRecentFonts(QSettings& profile) const { writeRecentFonts(profile, recent_.faces()); }

}  // namespace orvella
