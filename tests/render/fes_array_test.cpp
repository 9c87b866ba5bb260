#include "render/fes_array.h"

#include <gtest/gtest.h>

#include "render/pixel_buffer.h"

namespace {

// A record with fresh buffers for the layers marked, each filled with its value so that a freed
// buffer read by mistake shows under ASan.
stFES record(int x, bool edge = false) {
  stFES r{x, 0, 2, 2, {}};
  r.layers[0] = orvella::allocImagePixels(2, 2);
  if (edge) r.layers[1] = orvella::allocImagePixels(2, 2);
  return r;
}

bool allNull(const stFES& r) {
  return !r.layers[0] && !r.layers[1] && !r.layers[2] && !r.layers[3];
}

// Sharing records free their buffers once, whichever of them goes first; ASan and LeakSanitizer
// catch a double free, a use after free and a leak.
TEST(FESArray, SharedBuffersAreFreedOnce) {
  CFESArray a;
  const stFES first = record(1, true);
  a.SetAt(0, first);
  stFES second = first;
  second.x = 9;
  a.SetAt(2, second);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_TRUE(allNull(a.GetAt(1)));

  a.FreeAt(0);
  EXPECT_TRUE(allNull(a.GetAt(0)));
  const stFES& kept = a.GetAt(2);
  ASSERT_EQ(kept.layers[0], first.layers[0]);
  kept.layers[0][3] = 7;  // still alive
  kept.layers[1][3] = 7;
  a.FreeAt(2);
  EXPECT_TRUE(allNull(a.GetAt(2)));

  // Shared again, then everything freed at once and by the destructor.
  a.SetAt(0, record(1));
  stFES copy = a.GetAt(0);
  a.InsertAt(0, copy);
  a.SetAt(3, record(3));
  a.FreeAll();
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_TRUE(allNull(a.GetAt(i))) << i;
  a.SetAt(1, record(5));
  const stFES twin = a.GetAt(1);
  a.InsertAt(1, twin);
}

TEST(FESArray, ReplacingShrinkingAndRemovingFreeWhatTheyDrop) {
  CFESArray a;
  a.SetAt(0, record(0));
  a.SetAt(1, record(1));
  a.SetAt(2, record(2));
  // The record that was at 1 is freed (LeakSanitizer) unless it is the new one.
  a.SetAt(1, record(11));
  a.SetAt(1, a.GetAt(1));
  EXPECT_EQ(a.GetAt(1).x, 11);
  EXPECT_NE(a.GetAt(1).layers[0], nullptr);

  a.RemoveAt(0);
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetAt(0).x, 11);
  EXPECT_EQ(a.GetAt(1).x, 2);
  a.SetSize(1);
  EXPECT_EQ(a.GetSize(), 1);
  a.SetSize(4);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_TRUE(allNull(a.GetAt(3)));

  a.OffsetAt(0, QPoint(5, -3));
  EXPECT_EQ(a.GetAt(0).x, 16);
  EXPECT_EQ(a.GetAt(0).y, -3);
  // Indexes out of range change nothing.
  a.OffsetAt(9, QPoint(1, 1));
  a.FreeAt(-1);
  a.RemoveAt(4);
  a.SetAt(-1, stFES{});
  EXPECT_EQ(a.GetSize(), 4);
}

// The stamp tells a record's images apart from any it held before, also when a new buffer takes
// a freed one's address; moving a record, inserting or removing others keeps it with the record.
TEST(FESArray, StampsNameTheBuffersARecordHolds) {
  CFESArray a;
  a.SetAt(0, record(0));
  a.SetAt(1, record(1));
  const uint64_t first = a.StampAt(0), second = a.StampAt(1);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);

  a.OffsetAt(0, QPoint(5, 5));
  a.SetAt(0, a.GetAt(0));  // the same buffers again
  EXPECT_EQ(a.StampAt(0), first);
  a.InsertAt(0, stFES{});
  EXPECT_EQ(a.StampAt(0), 0u);
  EXPECT_EQ(a.StampAt(1), first);
  EXPECT_EQ(a.StampAt(2), second);

  const uint32_t* old = a.GetAt(1).layers[0];
  a.FreeAt(1);
  EXPECT_EQ(a.StampAt(1), 0u);
  a.SetAt(1, record(0));
  const uint64_t replaced = a.StampAt(1);
  EXPECT_NE(replaced, 0u);
  EXPECT_NE(replaced, first) << (a.GetAt(1).layers[0] == old ? "same address" : "new address");
  EXPECT_NE(replaced, second);

  a.RemoveAt(0);
  EXPECT_EQ(a.StampAt(0), replaced);
  EXPECT_EQ(a.StampAt(1), second);
  stFES copy = a.GetAt(1);  // another record sharing the buffers is another stamp
  copy.x = 40;
  a.SetAt(2, copy);
  EXPECT_NE(a.StampAt(2), second);
  a.FreeAll();
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a.StampAt(i), 0u) << i;
  a.SetSize(5);
  EXPECT_EQ(a.StampAt(4), 0u);
}

}  // namespace
