#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ZEL.Utils.ScopeExit.h"

namespace {

TEST(ScopeExit, RunsOnEveryWayOutUnlessReleased) {
  std::string log;
  {
    const auto done = ScopeExit([&] { log += "a"; });
  }
  try {
    const auto done = ScopeExit([&] { log += "b"; });
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  {
    auto done = ScopeExit([&] { log += "c"; });
    done.Release();
  }
  EXPECT_EQ(log, "ab");
}

// Counts its updates as the INI file, the styles and the skin images do; a change handler
// may fail.
struct TUpdating {
  int UpdateCount = 0;
  int Changes = 0;
  bool HandlerFails = false;
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate() {
    if (--UpdateCount > 0) return;
    ++Changes;
    if (HandlerFails) throw std::runtime_error("handler");
  }
};

TEST(UpdateGuard, NestedUpdatesReportOneChange) {
  TUpdating object;
  {
    const TZELUpdateGuard outer(object);
    const TZELUpdateGuard inner(object);
    EXPECT_EQ(object.UpdateCount, 2);
  }
  EXPECT_EQ(object.UpdateCount, 0);
  EXPECT_EQ(object.Changes, 1);
}

TEST(UpdateGuard, AFailureInsideLeavesTheObjectNoLongerUpdating) {
  struct TCase {
    const char* Name;
    bool WorkFails;
    bool HandlerFails;
    const char* Reported;  // what reaches the caller; "" for nothing
  };
  const TCase cases[] = {
      {"the work fails", true, false, "work"},
      {"the handler fails", false, true, "handler"},
      // Two failures cannot travel at once: the first one, the work's, is reported.
      {"both fail", true, true, "work"},
  };
  for (const TCase& c : cases) {
    TUpdating object;
    object.HandlerFails = c.HandlerFails;
    std::string reported;
    try {
      const TZELUpdateGuard update(object);
      if (c.WorkFails) throw std::runtime_error("work");
    } catch (const std::runtime_error& e) {
      reported = e.what();
    }
    EXPECT_EQ(reported, c.Reported) << c.Name;
    EXPECT_EQ(object.UpdateCount, 0) << c.Name;
    EXPECT_EQ(object.Changes, 1) << c.Name;
  }
}

}  // namespace
