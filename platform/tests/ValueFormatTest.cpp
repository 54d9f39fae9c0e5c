/*
 * Checks that numbers, booleans and colours turn into text and back without loss. Formatting must
 * give the fewest digits that still identify the value, and parsing must accept a complete value
 * or refuse. The two halves meet in the round trip over random bit patterns, where each printed
 * float has to come back with the same bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Random.h"
#include "platform/ValueFormat.h"

using namespace th;

// Small values switch to an exponent between 1e-6 and 1e-7, and large whole numbers stay plain at
// least up to 16777216. Negative zero keeps its sign.
TEST(ValueFormatTest, FloatsPrintTheirShortestExactForm) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {211.5f, "211.5"}, {1.875f, "1.875"}, {0.1f, "0.1"},       {200.0f, "200"},
      {0.0f, "0"},       {-0.0f, "-0"},     {-3.25f, "-3.25"},   {1000000.0f, "1000000"},
      {16777216.0f, "16777216"},            {0.02f, "0.02"},     {1.65f, "1.65"},
      {1e-6f, "0.000001"}, {1e-7f, "1e-07"}, {1.5e21f, "1.5e+21"}, {3.4028235e38f, "3.4028235e+38"},
      {1.0f / 3.0f, "0.33333334"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(FormatFloat(std::nanf("")), "nan");
}

TEST(ValueFormatTest, DoublesUseDoublePrecisionDigits) {
  EXPECT_EQ(FormatDouble(0.1), "0.1");
  EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.30000000000000004");
  // Widening 0.1f exposes the float's rounding error, so a float has to go through FormatFloat to
  // print as 0.1.
  EXPECT_EQ(FormatDouble(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(FormatDouble(123456789012.0), "123456789012");
  EXPECT_EQ(FormatDouble(5e-324), "5e-324");
}

TEST(ValueFormatTest, EveryPrintedFloatReadsBackExactly) {
  Random r(11);
  for (int i = 0; i < 10000; ++i) {
    uint32_t bits = r.NextU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Infinities and NaNs are skipped because ParseFloat refuses their text.
    if (!std::isfinite(f)) continue;
    std::string s = FormatFloat(f);
    float back = 0;
    ASSERT_TRUE(ParseFloat(s, back)) << s;
    // Comparing bytes tells -0 from 0, which == would not.
    ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << s;
  }
}

TEST(ValueFormatTest, IntegersBooleansAndColours) {
  EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
  EXPECT_EQ(FormatBool(true), "true");
  EXPECT_EQ(FormatColor(Color(1, 0.5f, 0.1f, 1)), "1, 0.5, 0.1, 1");

  Color c;
  EXPECT_TRUE(ParseColor("1, 0.5,0.25 , 0", c));
  EXPECT_EQ(c, Color(1, 0.5f, 0.25f, 0));
  EXPECT_TRUE(ParseColor("0.2, 0.4, 0.6", c));
  // The previous parse left alpha at 0, so the 1 must come from the three-part form itself.
  EXPECT_EQ(c.a, 1);
  for (const char* bad : {"1, 2", "1, 2, 3, 4, 5", "1, , 3", "red"}) EXPECT_FALSE(ParseColor(bad, c)) << bad;
}

TEST(ValueFormatTest, ReadersTakeOnlyAWholeValue) {
  int32_t i = 7;
  EXPECT_TRUE(ParseInt32("+12", i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(ParseInt32("-2147483648", i));
  // 2147483648 is one above the largest int32_t.
  for (const char* bad : {"", "2147483648", "1.5", "12x", " 1", "+-1", "0x10"}) {
    EXPECT_FALSE(ParseInt32(bad, i)) << bad;
  }
  float f = 0;
  EXPECT_TRUE(ParseFloat("1e3", f));
  EXPECT_EQ(f, 1000);
  EXPECT_TRUE(ParseFloat("-.5", f));
  EXPECT_EQ(f, -0.5f);
  for (const char* bad : {"", " 1", "1 ", "1,5", "abc"}) EXPECT_FALSE(ParseFloat(bad, f)) << bad;
  // Decimal and finite only: no hexadecimal, no infinity or NaN, nothing beyond the type.
  for (const char* bad : {"0x10", "0X1p4", "inf", "-INF", "infinity", "nan", "NAN(1)", "1e40", "-1e39"})
    EXPECT_FALSE(ParseFloat(bad, f)) << bad;
  double d = 0;
  // 1e40 overflows a float but fits a double; 1e400 fits neither. Overflow is refused, whereas
  // underflow is accepted as 0.
  EXPECT_TRUE(ParseDouble("1e40", d));
  for (const char* bad : {"0x10", "inf", "nan", "1e400"}) EXPECT_FALSE(ParseDouble(bad, d)) << bad;
  EXPECT_TRUE(ParseFloat("1e-50", f)) << "a number too small for a float reads as 0";
  bool b = false;
  EXPECT_TRUE(ParseBool("true", b));
  EXPECT_TRUE(b);
  for (const char* bad : {"True", "1", "yes", ""}) EXPECT_FALSE(ParseBool(bad, b)) << bad;
}
