/*
 * Checks AlignedStart against one table, using each row for both a horizontal and a vertical
 * alignment so the two must agree.
 */
#include <gtest/gtest.h>

#include "ZEL.Graphics.Types.h"

namespace {

TEST(GraphicsTypes, AlignedStartPlacesARunAtEitherEndOrCentred) {
  struct TCase {
    int32_t From, To, Length;
    TAlignment Horizontal;
    TVerticalAlignment Vertical;
    int32_t Start;
  };
  // The span 10..110 is 100 wide: right gives 110 - 30 = 80, and centre gives 10 + 70 / 2 = 45, or
  // 10 + 69 / 2 = 44 for length 31. For 10..40 with length 50: 40 - 50 = -10, and 10 + (-20) / 2 =
  // 0.
  const TCase cases[] = {
      {10, 110, 30, taLeftJustify, taAlignTop, 10},
      {10, 110, 30, taRightJustify, taAlignBottom, 80},
      {10, 110, 30, taCenter, taVerticalCenter, 45},
      {10, 110, 31, taCenter, taVerticalCenter, 44},  // an odd gap: the extra pixel after the run
      {10, 40, 50, taRightJustify, taAlignBottom, -10},  // longer than the span: it sticks out
      {10, 40, 50, taCenter, taVerticalCenter, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(AlignedStart(c.From, c.To, c.Length, c.Horizontal), c.Start) << c.From << " " << c.Length;
    EXPECT_EQ(AlignedStart(c.From, c.To, c.Length, c.Vertical), c.Start) << c.From << " " << c.Length;
  }
}

}  // namespace
