#include "platform/Trig.h"

#include <cmath>
#include <limits>

namespace th {
namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
// pi/2 in two parts: the first has 33 significant bits, so k * kHalfPiHigh is exact for the
// quarter turns k of any angle below 2^20 radians.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTurn = 6.28318530717958623200e+00;

// Taylor series on |r| <= pi/4, where their next terms are below 1e-19.
double SinPoly(double r) {
  double r2 = r * r;
  double p = 1.0 / 355687428096000.0;                  // 1/17!
  p = p * r2 - 1.0 / 1307674368000.0;                  // 1/15!
  p = p * r2 + 1.0 / 6227020800.0;                     // 1/13!
  p = p * r2 - 1.0 / 39916800.0;                       // 1/11!
  p = p * r2 + 1.0 / 362880.0;                         // 1/9!
  p = p * r2 - 1.0 / 5040.0;                           // 1/7!
  p = p * r2 + 1.0 / 120.0;                            // 1/5!
  p = p * r2 - 1.0 / 6.0;                              // 1/3!
  return r + r * r2 * p;
}

double CosPoly(double r) {
  double r2 = r * r;
  double p = 1.0 / 6402373705728000.0;                 // 1/18!
  p = p * r2 - 1.0 / 20922789888000.0;                 // 1/16!
  p = p * r2 + 1.0 / 87178291200.0;                    // 1/14!
  p = p * r2 - 1.0 / 479001600.0;                      // 1/12!
  p = p * r2 + 1.0 / 3628800.0;                        // 1/10!
  p = p * r2 - 1.0 / 40320.0;                          // 1/8!
  p = p * r2 + 1.0 / 720.0;                            // 1/6!
  p = p * r2 - 1.0 / 24.0;                             // 1/4!
  p = p * r2 + 0.5;                                    // 1/2!
  return 1.0 - r2 * p;
}

// The sine and cosine of x (finite), from its remainder within the nearest quarter turn.
void SinCos(double x, double* s, double* c) {
  if (std::fabs(x) > 1e5) x = std::fmod(x, kTurn);  // fmod is exact on every build
  double k = std::floor(x / kHalfPi + 0.5);
  double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
  double sr = SinPoly(r), cr = CosPoly(r);
  switch (static_cast<long long>(k) & 3) {
    case 0: *s = sr; *c = cr; break;
    case 1: *s = cr; *c = -sr; break;
    case 2: *s = -sr; *c = -cr; break;
    default: *s = -cr; *c = sr; break;
  }
}

// atan(x) for |x| <= 1: the angle halved twice (tan(a/2) = t / (1 + sqrt(1 + t^2))) brings it
// within pi/16, where the series' next term is below 1e-18.
double AtanSmall(double x) {
  for (int i = 0; i < 2; ++i) x = x / (1.0 + std::sqrt(1.0 + x * x));
  double x2 = x * x;
  double p = 1.0 / 25;
  for (int n = 23; n >= 3; n -= 2) p = p * -x2 + 1.0 / n;
  return 4.0 * (x + x * x2 * -p);
}

double Atan(double x) {
  if (std::fabs(x) <= 1) return AtanSmall(x);
  return std::copysign(kHalfPi, x) - AtanSmall(1.0 / x);
}

}  // namespace

float Sin(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  if (radians == 0) return radians;  // keeps the sign of a zero
  double s, c;
  SinCos(radians, &s, &c);
  return static_cast<float>(s);
}

float Cos(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  double s, c;
  SinCos(radians, &s, &c);
  return static_cast<float>(c);
}

void SinCos(float radians, float* sine, float* cosine) {
  if (!std::isfinite(radians)) {
    *sine = *cosine = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  double s, c;
  SinCos(static_cast<double>(radians), &s, &c);
  *sine = radians == 0 ? radians : static_cast<float>(s);  // keeps the sign of a zero, as Sin does
  *cosine = static_cast<float>(c);
}

float Tan(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  double s, c;
  SinCos(radians, &s, &c);
  return static_cast<float>(s / c);
}

float Atan2(float y, float x) {
  // Zeros, infinities and NaN have exact answers that every maths library gives alike.
  if (!std::isfinite(x) || !std::isfinite(y) || x == 0 || y == 0) return std::atan2(y, x);
  double q = static_cast<double>(y) / x;
  double a;
  if (x > 0) {
    a = Atan(q);
  } else {
    a = Atan(q) + std::copysign(kPi, y);
  }
  return static_cast<float>(a);
}

float Asin(float x) {
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  if (x == 0) return x;  // keeps the sign of a zero
  double d = x;
  double c = std::sqrt((1.0 - d) * (1.0 + d));  // the cosine of the angle
  if (c == 0) return static_cast<float>(std::copysign(kHalfPi, d));
  return static_cast<float>(Atan(d / c));
}

float Acos(float x) {
  if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
  double d = x;
  double s = std::sqrt((1.0 - d) * (1.0 + d));  // the sine of the angle
  if (d == 0) return static_cast<float>(kHalfPi);
  if (d > 0) return static_cast<float>(Atan(s / d));
  return static_cast<float>(kPi - Atan(s / -d));
}

}  // namespace th
