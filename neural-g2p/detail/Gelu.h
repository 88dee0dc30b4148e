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

} // namespace vz::detail
