#pragma once
// The exact GELU of the feed-forward layers, 0.5 x (1 + erf(x / sqrt 2)), with our own erf:
// the classic single-precision rational approximations (the algorithm of glibc's erff, with
// its exp in double precision and fused steps), so the scalar and vector forms agree bit for
// bit and the network's results do not depend on the C library.

#include <cstddef>

namespace vz::detail {

float erfScalar(float x);

// In place. The vector kernels run only where the processor has them (see LinearKernel.h).
void geluScalar(float* v, size_t n);
void geluAvx2(float* v, size_t n);
void geluAvx512(float* v, size_t n);
void gelu(float* v, size_t n);

// out[i] = e^x[i] for the softmaxes, as the C library's expf gives it on processors with FMA
// (the same computation, verified for every float); elsewhere it is std::exp.
void expFloats(const float* x, float* out, size_t n);
void expFloatsAvx2(const float* x, float* out, size_t n);
void expFloatsAvx512(const float* x, float* out, size_t n);

} // namespace vz::detail
