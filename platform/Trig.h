#pragma once
// Sines, tangents and angles that come out the same to the last bit on every build: the native
// game (any compiler, any optimisation) and the browser's WebAssembly core, whose maths libraries
// round these functions differently. A replay recorded in the browser then plays back exactly
// natively. They are worked out in double precision from additions, multiplications, divisions and
// square roots alone (which every build rounds alike) and rounded to float once, at the end.
namespace th {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
// Sin and Cos of one angle at once, each exactly as those give it.
void SinCos(float radians, float* sine, float* cosine);
// In radians: Asin and Atan2 in -pi/2..pi/2 and -pi..pi, Acos in 0..pi; NaN outside -1..1.
float Asin(float x);
float Acos(float x);
float Atan2(float y, float x);

}  // namespace th
