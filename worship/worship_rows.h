#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArrayView>
#include <QString>

// The rows a worship query returned, in their order. Texts stay in one UTF-8 block and become
// QStrings only when asked for, because a broad search returns tens of thousands of rows of which
// a list shows a screenful. Nothing is cut: a text of any length is kept whole.
namespace orvella {

// How a table's columns map onto a row, by position.
enum class RowLayout {
  Bible,  // ID, BOOK, CHAP, PAR, CONTENT
  Text,   // ID, PAGE, TITLE, CONTENT and, for the user pages, CAT
};

// One row as plain values. Bible rows fill book, chapter, verse and content; the others page,
// title, content and (user pages) category.
struct WorshipRecord {
  qint64 id = 0;
  QString book;
  int chapter = 0;
  int verse = 0;
  int page = 0;
  QString title;
  QString content;
  QString category;

  bool operator==(const WorshipRecord&) const = default;
};

class WorshipRows {
 public:
  explicit WorshipRows(RowLayout layout = RowLayout::Text) : layout_(layout) {}

  RowLayout layout() const { return layout_; }
  int size() const { return static_cast<int>(rows_.size()); }
  bool empty() const { return rows_.empty(); }

  qint64 id(int row) const { return rows_[static_cast<size_t>(row)].id; }
  QString book(int row) const { return text(row, kFirstText); }
  int chapter(int row) const { return number(row, 0); }
  int verse(int row) const { return number(row, 1); }
  int page(int row) const { return number(row, 0); }
  QString title(int row) const { return text(row, kFirstText); }
  QString content(int row) const { return text(row, kContent); }
  QString category(int row) const { return text(row, kCategory); }
  WorshipRecord record(int row) const;

  // The first row with this ID, or -1.
  int findId(qint64 id) const;

  // Building. Numbers out of the 32-bit range are clamped; a text that would take the block past
  // 4 GiB is refused (false, nothing added).
  void appendRow(qint64 id);
  void setNumber(int slot, qint64 value);  // slot 0: CHAP or PAGE, 1: PAR; on the last row
  bool setText(int slot, QByteArrayView utf8);  // slot 0: BOOK or TITLE, 1: CONTENT, 2: CAT
  // Replaces a row's values (after a Save); the old texts stay unused in the block.
  bool replace(int row, const WorshipRecord& record);

  static constexpr int kFirstText = 0;
  static constexpr int kContent = 1;
  static constexpr int kCategory = 2;

 private:
  struct Row {
    int64_t id = 0;
    int32_t number[2] = {0, 0};
    uint32_t offset[3] = {0, 0, 0};
    uint32_t size[3] = {0, 0, 0};
  };

  int number(int row, int slot) const { return rows_[static_cast<size_t>(row)].number[slot]; }
  QString text(int row, int slot) const;
  bool storeText(Row& row, int slot, QByteArrayView utf8);

  RowLayout layout_;
  std::vector<Row> rows_;
  std::string text_;
};

// A text as the result lists show it: every carriage return and every line feed becomes a space,
// so a stored line break shows as two spaces.
QString shownText(QString text);

}  // namespace orvella
