/*
 * Feeds hand-built result rows to the table model of a search list and checks what its cells,
 * headers and column widths give back. The rows live in a shared object that the model reads for
 * display, so changes such as blanks for line breaks must not reach the stored text. A model shows
 * rows of the layout it was built with and is empty for the other layout. Replacing a row must
 * show in the model while the shared rows stay as they were.
 */
#include "worship/result_model.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

std::shared_ptr<WorshipRows> textRows() {
  auto rows = std::make_shared<WorshipRows>(RowLayout::Text);
  rows->appendRow(7);
  rows->setNumber(0, 12);
  rows->setText(WorshipRows::kFirstText, "제목\r\n둘");
  rows->setText(WorshipRows::kContent, "첫 줄\r\n둘째\n셋\r");
  rows->appendRow(8);
  rows->setNumber(0, 5000000000LL);  // clamped into 32 bits
  return rows;
}

TEST(WorshipResultModel, ShowsNumbersInDecimalAndLineBreaksAsSpaces) {
  WorshipResultModel model(RowLayout::Text);
  model.setRows(textRows());
  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("12"));
  // CR and LF each turn into one blank, so "\r\n" shows as two and the text keeps its length.
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("제목  둘"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("첫 줄  둘째 셋 "));
  // The user role gives the id passed to appendRow, here asked through the last column.
  EXPECT_EQ(model.index(0, 2).data(Qt::UserRole).toLongLong(), 7);
  EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("2147483647"));
  EXPECT_EQ(model.index(1, 1).data().toString(), QString());
  // The rows keep the stored text.
  EXPECT_EQ(model.rows().content(0), QStringLiteral("첫 줄\r\n둘째\n셋\r"));

  QStringList headers;
  for (int c = 0; c < model.columnCount(); ++c)
    headers << model.headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"장", "제목", "내용"}));
  EXPECT_EQ(WorshipResultModel::columnWidth(RowLayout::Text, 1), 150);
}

TEST(WorshipResultModel, BibleRows) {
  auto rows = std::make_shared<WorshipRows>(RowLayout::Bible);
  rows->appendRow(31102);
  rows->setText(WorshipRows::kFirstText, "계");
  rows->setNumber(0, 22);
  rows->setNumber(1, 21);
  rows->setText(WorshipRows::kContent, "The grace");
  WorshipResultModel model(RowLayout::Bible);
  model.setRows(rows);
  QStringList shown;
  for (int c = 0; c < model.columnCount(); ++c) shown << model.index(0, c).data().toString();
  EXPECT_EQ(shown, QStringList({"계", "22", "21", "The grace"}));
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("성구"));
  EXPECT_EQ(WorshipResultModel::columnWidth(RowLayout::Bible, 3), 600);
  // Rows of the other layout, or none, empty the list.
  model.setRows(textRows());
  EXPECT_EQ(model.rowCount(), 0);
  // The matching rows go back in first; otherwise the list would already be empty and the null
  // case would prove nothing.
  model.setRows(rows);
  model.setRows(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(WorshipResultModel, ReplacedRowLeavesTheSharedRowsAlone) {
  const std::shared_ptr<const WorshipRows> shared = textRows();
  WorshipResultModel model(RowLayout::Text);
  model.setRows(shared);
  int changed = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
  WorshipRecord record = shared->record(1);
  record.title = QStringLiteral("새 제목");
  record.page = 9;
  ASSERT_TRUE(model.replaceRow(1, record));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("새 제목"));
  EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("9"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("첫 줄  둘째 셋 "));
  EXPECT_EQ(shared->title(1), QString());
  // Two rows are numbered 0 and 1, so row 2 is one past the end and is refused.
  EXPECT_FALSE(model.replaceRow(2, record));
}

}  // namespace
}  // namespace orvella
