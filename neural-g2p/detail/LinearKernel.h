#pragma once
// The hot loop of the neural model: y = x W^T + b for a few rows x and a row-major weight W
// (outputs by inputs), read where it lies. An AVX2/FMA version is chosen at run time on
// processors that have it; the portable one runs on Eigen.

namespace vz::detail {

// x: rows by in; w: out by in; b: out values or null; y: rows by out.
void linearPortable(const float* x, int rows, int in, const float* w, int out, const float* b, float* y);
// Only on processors with AVX2 and FMA (see hasAvx2Fma()).
void linearAvx2(const float* x, int rows, int in, const float* w, int out, const float* b, float* y);
bool hasAvx2Fma();
// AVX-512 F and DQ (the GELU and the wide kernel use both).
bool hasAvx512();

void linear(const float* x, int rows, int in, const float* w, int out, const float* b, float* y);

} // namespace vz::detail
