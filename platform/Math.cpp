/*
 * Steps points towards a target and converts between rotations and degrees, axes or directions.
 * Euler and EulerAngles are a pair and must keep the same turn order; LookRotation and Heading
 * both turn +Z onto a direction and give the identity when it is too short. Rotating a vector by a
 * quaternion assumes unit length, which the products do not restore.
 */
#include "platform/Math.h"

#include "platform/Trig.h"

namespace th {

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float dist = d.Length();
  // Returning the target itself makes repeated steps end exactly on it. The zero test prevents a
  // division by zero when maxStep is negative.
  if (dist <= maxStep || dist == 0.0f) return to;
  return from + d / dist * maxStep;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = axis.Normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s, c;
  SinCos(half, &s, &c);
  return {a.x * s, a.y * s, a.z * s, c};
}

namespace {

// AngleAxis about a unit axis, which normalising leaves as it is. The zero parts are still
// multiplied out, so that they carry the sine's sign as AngleAxis's do.
Quat TurnAbout(Vec3 unitAxis, float degrees) {
  float half = degrees * kDegToRad * 0.5f;
  float s, c;
  SinCos(half, &s, &c);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, c};
}

}  // namespace

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // The rightmost turn acts first: about Z, then X, then Y.
  return TurnAbout(Vec3::Up(), yDeg) * TurnAbout(Vec3::Right(), xDeg) * TurnAbout(Vec3::Forward(), zDeg);
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  if (l == 1.0f) return *this;  // what dividing by one gives, without the divisions
  return {x / l, y / l, z / l, w / l};
}

float NormalizeAngle360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle such as -1e-10 plus 360 rounds to 360 in float, which would fall outside
  // the range from 0 up to but not including 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  Quat q = Normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  if (std::fabs(sinX) >= 0.99999f) {
    // Within about 0.26 degrees of straight up or down, the Y and Z turns share nearly one axis
    // and cannot be told apart, so Z is set to 0 and Y takes the whole turn.
    ex = std::copysign(90.0f, sinX);
    ey = Atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
    ez = 0.0f;
  } else {
    ex = Asin(sinX) * kRadToDeg;
    ey = Atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
    ez = Atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
  }
  return {NormalizeAngle360(ex), NormalizeAngle360(ey), NormalizeAngle360(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // Looking straight up or down: any right vector perpendicular to forward.
    r = Cross(Vec3::Forward(), f);
    // Reached when forward lies along Vec3::Forward() and up gave no sideways direction either.
    if (r.SqrLength() < 1e-12f) r = Vec3::Right();
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by a component known to be large. A half turn has w = 0 and trace -1, so
  // the first formula would divide by zero there.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Heading(Vec3 d) {
  float length = std::sqrt(d.x * d.x + d.z * d.z);
  // The negated test catches a NaN length as well.
  if (!(length > 1e-12f)) return Identity();
  // The half-angle identities from the heading's cosine and sine, each taken where it is exact.
  float c = d.z / length, s = d.x / length;
  // For d = (1, 0, 0), c is 0 and s is 1, so w and y are both about 0.7071, a quarter turn about
  // Y. Straight back, c is -1 and w is 0, so y must be the divisor instead.
  if (c >= 0) {
    float w = std::sqrt((1 + c) * 0.5f);
    return {0, s / (2 * w), 0, w};
  }
  float y = std::copysign(std::sqrt((1 - c) * 0.5f), s);
  return {0, y, 0, s / (2 * y)};
}

float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b when the dot product is negative blends along the
  // shorter way.
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  Quat r{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
         a.w + (b.w * sign - a.w) * t};
  return r.Normalized();
}

float Angle(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as one rotation, so the result runs from 0 to 180. Rounding
  // can push d just above 1, outside the arccosine's domain.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  if (d > 1.0f) d = 1.0f;
  return 2.0f * Acos(d) * kRadToDeg;
}

}  // namespace th
