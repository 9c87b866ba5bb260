/*
 * Sets up one progress dialog through its setters and reads the results back from its Qt widgets,
 * then checks that Create() has left it visible without making it modal.
 */
#include "ui/progress_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

TEST(ProgressDialog, RangeIsHeldToSixteenBitsAndTextShows) {
  CDlgProgress dialog;
  dialog.Create();
  dialog.SetTitle("Converting...");
  dialog.SetRange(-100000, 100000);
  EXPECT_EQ(dialog.bar()->minimum(), -32768);
  EXPECT_EQ(dialog.bar()->maximum(), 32767);
  dialog.SetRange(0, 100);
  dialog.SetText(QString("%1 / %2").arg(3).arg(10));
  dialog.SetPos(30);
  EXPECT_EQ(dialog.bar()->value(), 30);
  EXPECT_EQ(dialog.text()->text(), "3 / 10");
  EXPECT_EQ(dialog.windowTitle(), "Converting...");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.isModal());
}
