#pragma once
// The float series the kernels' sines and cosines share, inline so that each vector level's loops
// compile them at their own width. Internal to vz_ml_torch.

namespace vz::ml::kokoro::series {

// sin(r) for |r| ≤ π/2: the odd Taylor series to r¹¹, whose truncation stays within 6·10⁻⁸.
inline float sine(float r)
{
    const float r2 = r * r;
    return r +
           r * r2 *
               (-1.6666667e-1f +
                r2 * (8.3333333e-3f + r2 * (-1.9841270e-4f + r2 * (2.7557319e-6f + r2 * -2.5052108e-8f))));
}

// cos(r) for |r| ≤ π/4: the even Taylor series to r¹⁰, whose truncation stays within 2·10⁻¹⁰.
inline float cosine(float r)
{
    const float r2 = r * r;
    return 1 + r2 * (-0.5f + r2 * (4.1666667e-2f +
                                   r2 * (-1.3888889e-3f + r2 * (2.4801587e-5f + r2 * -2.7557319e-7f))));
}

} // namespace vz::ml::kokoro::series
