#pragma once
// The hot loop of the neural model: y = x W^T + b for a few rows x and a row-major weight W
// (outputs by inputs). AVX-512 and AVX2/FMA versions are chosen at run time on processors that
// have them; the portable one runs on Eigen. The two vector kernels sum every output in the
// same order (eight lanes over the inputs, then the same pairwise reduction, then the bias),
// so they give the same bits.

#include <cstddef>
#include <new>
#include <vector>

namespace vz::detail {

// Storage that starts on a cache line, so that the kernels' vector loads of its rows (whole
// multiples of eight floats) never straddle two lines.
template <class T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};
    CacheLineAllocator() = default;
    template <class U> CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), alignment)); }
    void deallocate(T* p, size_t) { ::operator delete(p, alignment); }
    bool operator==(const CacheLineAllocator&) const = default;
};
using AlignedFloats = std::vector<float, CacheLineAllocator<float>>;

// x: rows by in; w: out by in; b: out values or null; y: rows by out.
void linearPortable(const float* x, int rows, int in, const float* w, int out, const float* b, float* y);
// Only on processors with AVX2 and FMA (see hasAvx2Fma()).
void linearAvx2(const float* x, int rows, int in, const float* w, int out, const float* b, float* y);
bool hasAvx2Fma();
// AVX-512 F, DQ and VL (the GELU and the wide kernel).
bool hasAvx512();

void linear(const float* x, int rows, int in, const float* w, int out, const float* b, float* y);

// A weight matrix and its bias ready for every kernel: row-major, and packed for the vector
// kernels in blocks of eight outputs, each block one stream of eight inputs of every output after
// the other (one 64-byte load feeds two outputs of the AVX-512 kernel).
class LinearLayer {
public:
    LinearLayer() = default;
    // weights: out rows of in values; bias: out values or empty.
    LinearLayer(std::vector<float> weights, std::vector<float> bias, int out, int in);

    int outputs() const { return m_out; }
    int inputs() const { return m_in; }
    // x: rows by inputs(); y: rows by outputs().
    void apply(const float* x, int rows, float* y) const;
    // Rows of x start `stride` floats apart (they may overlap).
    void apply(const float* x, size_t stride, int rows, float* y) const;
    // The AVX-512 kernel alone; only where hasAvx512() and inputs() is a multiple of 8.
    void applyAvx512(const float* x, int rows, float* y) const;

private:
    const float* packed() const { return m_packed.data() + m_packedOffset; }

    int m_out = 0;
    int m_in = 0;
    std::vector<float> m_weights;
    std::vector<float> m_bias;
    std::vector<float> m_packed;
    size_t m_packedOffset = 0;
};

} // namespace vz::detail
