#include <gtest/gtest.h>

#include <vector>

#include "ZEL.Utils.UniqueHandle.h"

namespace {

// A handle kind whose "none" is -1, so that 0 is a handle like any other; the closes are
// recorded in order.
std::vector<int>& Closed() {
  static std::vector<int> closed;
  return closed;
}

struct TTestTraits {
  using Type = int;
  static constexpr Type Invalid() noexcept { return -1; }
  static void Close(Type AHandle) noexcept { Closed().push_back(AHandle); }
};
using TTestHandle = TZELUniqueHandle<TTestTraits>;

void CloseZeroBased(int AHandle) noexcept { Closed().push_back(AHandle); }
using TZeroBasedHandle = TZELUniqueHandle<TZELHandleTraits<int, CloseZeroBased>>;

class UniqueHandle : public testing::Test {
protected:
  void SetUp() override { Closed().clear(); }
};

TEST_F(UniqueHandle, ClosesWhatItHoldsOnceAndNeverTheInvalidValue) {
  {
    const TTestHandle none;
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(none.Get(), -1);
    const TTestHandle zero(0);
    EXPECT_TRUE(zero);
    const TTestHandle failed(-1);  // what a failed open returns
    EXPECT_FALSE(failed);
  }
  EXPECT_EQ(Closed(), std::vector<int>{0});
  {
    const TZeroBasedHandle none(0);  // the traits' default "none" is the type's zero
    EXPECT_FALSE(none);
    const TZeroBasedHandle seven(7);
    EXPECT_TRUE(seven);
  }
  EXPECT_EQ(Closed(), (std::vector<int>{0, 7}));
}

TEST_F(UniqueHandle, MovingHandsTheHandleOverWithoutClosingIt) {
  TTestHandle a(1);
  TTestHandle b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b.Get(), 1);
  TTestHandle c(2);
  c = std::move(b);  // c's own handle goes, b's moves in
  EXPECT_EQ(Closed(), std::vector<int>{2});
  EXPECT_EQ(c.Get(), 1);
  auto& self = c;
  c = std::move(self);
  EXPECT_EQ(c.Get(), 1);
  EXPECT_EQ(Closed(), std::vector<int>{2});
  c.Reset();
  EXPECT_EQ(Closed(), (std::vector<int>{2, 1}));
}

TEST_F(UniqueHandle, ResetReleaseAndPut) {
  TTestHandle h(3);
  h.Reset(4);
  EXPECT_EQ(Closed(), std::vector<int>{3});
  EXPECT_EQ(h.Release(), 4);  // given up: the caller closes it
  EXPECT_FALSE(h);
  h.Reset(5);
  // A function that returns a handle through a pointer fills the owner; the old one is closed.
  *h.Put() = 6;
  EXPECT_EQ(h.Get(), 6);
  EXPECT_EQ(Closed(), (std::vector<int>{3, 5}));
}

}  // namespace
