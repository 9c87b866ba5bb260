/*
 * Holds query results compactly: a row is an ID, two numbers and three offset-and-size pairs into
 * one shared text block. Building goes row by row with appendRow() first, since setNumber() and
 * setText() write to the last row and need one to exist. Text only ever gets added at the end of
 * the block, through storeText(), so the offsets of earlier rows stay valid.
 */
#include "worship/worship_rows.h"

#include <algorithm>
#include <limits>

namespace orvella {

WorshipRecord WorshipRows::record(int row) const {
  WorshipRecord r;
  r.id = id(row);
  r.content = content(row);
  if (layout_ == RowLayout::Bible) {
    r.book = book(row);
    r.chapter = chapter(row);
    r.verse = verse(row);
  } else {
    r.page = page(row);
    r.title = title(row);
    r.category = category(row);
  }
  return r;
}

int WorshipRows::findId(qint64 id) const {
  const auto it =
      std::find_if(rows_.begin(), rows_.end(), [id](const Row& r) { return r.id == id; });
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void WorshipRows::appendRow(qint64 id) {
  rows_.emplace_back();
  rows_.back().id = id;
}

void WorshipRows::setNumber(int slot, qint64 value) {
  rows_.back().number[slot] = static_cast<int32_t>(std::clamp<qint64>(
      value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool WorshipRows::setText(int slot, QByteArrayView utf8) {
  return storeText(rows_.back(), slot, utf8);
}

bool WorshipRows::storeText(Row& row, int slot, QByteArrayView utf8) {
  const size_t size = static_cast<size_t>(utf8.size());
  // Compared by subtraction because adding the two sizes could wrap where size_t has 32 bits. The
  // block never grows past the limit, so the difference cannot go below zero.
  if (size > std::numeric_limits<uint32_t>::max() - text_.size()) return false;
  row.offset[slot] = static_cast<uint32_t>(text_.size());
  row.size[slot] = static_cast<uint32_t>(size);
  text_.append(utf8.data(), size);
  return true;
}

bool WorshipRows::replace(int row, const WorshipRecord& record) {
  Row& r = rows_[static_cast<size_t>(row)];
  const bool bible = layout_ == RowLayout::Bible;
  // The new values are gathered in a copy and assigned at the end. If a later text is refused, the
  // row still shows its old values, and only the bytes already appended are left unused in the
  // block.
  Row updated = r;
  updated.id = record.id;
  const QByteArray first = (bible ? record.book : record.title).toUtf8();
  const QByteArray content = record.content.toUtf8();
  const QByteArray category = bible ? QByteArray() : record.category.toUtf8();
  if (!storeText(updated, kFirstText, first) || !storeText(updated, kContent, content) ||
      !storeText(updated, kCategory, category))
    return false;
  updated.number[0] = bible ? record.chapter : record.page;
  updated.number[1] = bible ? record.verse : 0;
  r = updated;
  return true;
}

QString WorshipRows::text(int row, int slot) const {
  const Row& r = rows_[static_cast<size_t>(row)];
  return QString::fromUtf8(text_.data() + r.offset[slot], r.size[slot]);
}

QString shownText(QString text) {
  // One character is swapped for one space, so the length and all positions stay as they were.
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

}  // namespace orvella
