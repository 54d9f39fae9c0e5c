// Numbers the page hands the bridge and the loop: NaN, infinity and values beyond a float or an
// integer are brought to something the core can take, never cast as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/BridgeInput.h"
#include "platform/GameLoop.h"
#include "platform/SaturatingMath.h"

namespace th {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// std::nan is not constexpr in the standard library, so this one is plain const.
const double kNaN = std::nan("");

TEST(BridgeInput, SeedsFramesAndPixelsStayInRange) {
  EXPECT_EQ(BridgeInput::Seed(7), 7u);
  // 9.3e18 is just above 2^63 (about 9.22e18) but below 2^64, so even a value that an unsigned
  // 64-bit seed could hold falls back to 1.
  for (double bad : {-1.0, kInf, -kInf, kNaN, 1e30, 9.3e18}) EXPECT_EQ(BridgeInput::Seed(bad), 1u) << bad;
  // NaN and infinity take the fallback given as second argument; finite lengths out of range are
  // clamped to the nearer bound instead.
  EXPECT_EQ(BridgeInput::FrameLength(kNaN, 0.02), 0.02);
  EXPECT_EQ(BridgeInput::FrameLength(kInf, 0.02), 0.02);
  EXPECT_EQ(BridgeInput::FrameLength(1e-300, 0.02), BridgeInput::kMinFrame);
  EXPECT_EQ(BridgeInput::FrameLength(10, 0.02), BridgeInput::kMaxFrame);
  // NaN has no nearest pixel, so the result is empty and must be tested before use; infinity still
  // clamps by its sign.
  EXPECT_FALSE(BridgeInput::Pixels(kNaN).has_value());
  EXPECT_EQ(*BridgeInput::Pixels(1e300), static_cast<float>(BridgeInput::kMaxPixels));
  EXPECT_EQ(*BridgeInput::Pixels(-kInf), static_cast<float>(-BridgeInput::kMaxPixels));
  EXPECT_EQ(*BridgeInput::Pixels(180.5), 180.5f);
}

TEST(SaturatingMath, CastsAndSumsHoldAtTheEndsOfTheirType) {
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  EXPECT_EQ(TruncateToInt(kNaN), 0);
  EXPECT_EQ(TruncateToInt(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncateToInt(-kInf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(AddSaturating(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(AddSaturating(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
  // The third argument is the cap: 1 + 1e300 would overflow a float, so the sum stops at 1e30.
  EXPECT_EQ(AddSaturating(1.0f, 1e300, 1e30f), 1e30f);
  EXPECT_EQ(AddSaturating(1.0f, kNaN, 1e30f), 1.0f);
}

TEST(GameLoopTime, NotANumberOfSecondsPlaysNothingAndStopsNoClock) {
  GameLoop loop;
  loop.RegisterScene("Empty", [](Scene&) {});
  ASSERT_TRUE(loop.LoadScene("Empty"));
  loop.Frame(kNaN);
  loop.Advance(kNaN);
  loop.Advance(-5);
  loop.Advance(1, kNaN);  // the default frame length
  // Had a NaN reached the clock, every later sum would be NaN and the comparison below would fail.
  const double before = loop.time().time();
  loop.Frame(0.1);
  EXPECT_GT(loop.time().time(), before) << "a NaN frame must not freeze the clock";
  EXPECT_TRUE(std::isfinite(loop.time().time()));
}

}  // namespace
}  // namespace th
