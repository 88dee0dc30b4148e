#pragma once
// The networks' hot element-wise paths, each one pass over memory instead of a chain of ATen
// operations that allocate a full-size tensor per step. Internal to vz_ml_torch.

#include <ATen/ATen.h>

#include <vector>

namespace vz::ml::kokoro {

// Instance norm over time with adaptive scale and shift, then an activation, for x [1, C, L]:
//   v = (1 + γ_c)·(x − μ_c)/√(σ²_c + 1e-5) + β_c, γ and β the halves of styleProjection [1, 2C].
// snake: v + sin²(α_c·v)/α_c, α [1, C, 1].  leaky: v ≥ 0 ? v : slope·v.
// inPlace writes into x (when contiguous), for activations nothing else reads: one buffer fewer.
at::Tensor adaptiveNormSnake(const at::Tensor& x, const at::Tensor& styleProjection, const at::Tensor& alpha,
                             bool inPlace = false);
at::Tensor adaptiveNormLeaky(const at::Tensor& x, const at::Tensor& styleProjection, double slope,
                             bool inPlace = false);

// How many threads the parallel loops of these kernels run on: LibTorch's count, or 1 where they were
// built without OpenMP (its loops are compiled into their callers).
int kernelThreadCount();

// A weight as float32: one stored as float16 converted on the threads (a copy for the call), a float
// one as it is.
at::Tensor floatWeight(const at::Tensor& weight);

// The frames of one span of time for passes over [1, C, L] that work span by span.
std::int64_t spanFrames(std::int64_t channels);

// conv1d(adaptiveNormSnake(x, styleProjection, alpha), weight, bias, stride 1, padding, dilation), added
// into `into` [1, C_out, L_out] when it is given (never x's storage: later spans still read x). x may
// be bfloat16 (the arithmetic stays float); the output has x's type, or `into`'s. The weight may be float16.
// The convolution runs over spans of time, each on its own activated copy of the frames it reads (on our
// tile kernels from AVX2 on, the library's below): the activated input never exists at full length, which
// bounds a long chunk's memory by a few tensors fewer.
at::Tensor snakeConvolution(const at::Tensor& x, const at::Tensor& styleProjection, const at::Tensor& alpha,
                            const at::Tensor& weight, const at::Tensor& bias, std::int64_t padding,
                            std::int64_t dilation, const at::Tensor& into = {});

// conv1d(adaptiveNormLeaky(x, styleProjection, slope), weight, bias, stride 1, padding, dilation), or of
// leaky(x, slope) without a style projection (slope 1: the convolution alone), x float. On the tiles from
// AVX2 on, the activated input never existing at full length; the weight may be float16, its outputs any
// number.
at::Tensor leakyConvolution(const at::Tensor& x, const at::Tensor& styleProjection, double slope,
                            const at::Tensor& weight, const at::Tensor& bias, std::int64_t padding,
                            std::int64_t dilation = 1);

// The depthwise transposed convolution (kernel 3, stride 2, padding 1, output padding 1) that
// doubles the frame rate: x [1, C, L] → [1, C, 2L]; weight [C, 1, 3], bias [C].
at::Tensor depthwiseUpsample2(const at::Tensor& x, const at::Tensor& weight, const at::Tensor& bias);

// A transposed convolution of stride s (kernel k ≥ s, padding (k − s)/2, so L frames become s·L)
// run as one ordinary convolution at the input rate whose s·C_out outputs are the s output phases,
// then interleaved: the same products, on oneDNN's direct kernels rather than LibTorch's im2col path
// for transposed convolutions. weight [C_in, C_out, k], bias [C_out].
class PhaseUpsampler {
public:
    PhaseUpsampler() = default;
    PhaseUpsampler(const at::Tensor& weight, const at::Tensor& bias, std::int64_t stride);
    // The output in `type`, float or bfloat16 (the arithmetic stays float), of leaky(x, slope) (1: of x).
    at::Tensor operator()(const at::Tensor& x, at::ScalarType type = at::kFloat, double slope = 1.0) const;

private:
    at::Tensor m_weight, m_bias; // [s·C_out, C_in, taps], [s·C_out]
    std::int64_t m_stride = 1, m_pad = 0, m_taps = 1;
};

// at::linear on every thread: up to 64 rows of float32 (a short chunk's tokens, a style projection's one
// row) on our own products over the weight as it is stored, more rows on the convolutions' tiles from AVX2
// on. Below AVX2, or for other types, large products go to oneDNN's inner product (its threads, its kernels
// for the level): LibTorch leaves matrix products to the BLAS, whose own threads are kept to one (they would
// spin beside OpenMP's) and which is several times slower than oneDNN even on one thread.
at::Tensor parallelLinear(const at::Tensor& x, const at::Tensor& weight, const at::Tensor& bias);

// conv1d of x laid out frame by frame, [L, C_in] → [L + 2·padding − k + 1, C_out] (stride and dilation 1;
// weight [C_out, C_in, k] float): one product of the frames each output reads with the weight as
// [C_out, C_in·k], so that a few frames (a chunk's tokens) run on the few-row products.
at::Tensor rowConvolution(const at::Tensor& x, const at::Tensor& weight, const at::Tensor& bias,
                          std::int64_t padding);

// Scaled dot-product self-attention of every head, from the packed projections qkv [N, 3·heads·d]
// (queries, keys, values side by side, queries already scaled by 1/√d) → [N, heads·d]: for head h,
// softmax(q_h k_hᵀ) v_h. The heads run side by side on the threads: up to 64 tokens on the few-row products,
// more through the library's products, each on the BLAS's own thread.
at::Tensor multiHeadSelfAttention(const at::Tensor& qkv, std::int64_t heads);

// The harmonic-plus-noise source merged sample by sample, in one pass on the threads: tanh(b + Σ_h w_h·e_h)
// of the excitation e_h = 0.1·sin(φ_h)·uv + (uv ? 0.003 : 0.1/3)·noise_h, uv = 1 where the sample's frame
// has f0 > 10 Hz, else 0. φ_h is harmonic h's phase: per frame the running sum of upsample·frac(h·f0/rate)
// turns, linearly interpolated to the samples (half-sample centres, held beyond the first and last frames'
// points), kept in double and reduced to a turn before its sine. Computed at the frame rate, the phases
// equal the linear downsampling of the per-sample ones, since f0 is constant within a frame; an initial
// random phase would only touch sample 0, which that downsampling never reads, so there is none.
// f0 [1, F], noise [1, F·upsample, H], weight [1, H], bias [1] → [1, F·upsample].
at::Tensor harmonicSource(const at::Tensor& f0, const at::Tensor& noise, std::int64_t upsample,
                          double sampleRate, const at::Tensor& weight, const at::Tensor& bias);

// A bidirectional single-layer LSTM with zero initial state over x [1, L, in] → [1, L, 2H]. Gate
// order i, f, g, o; each direction's weights as {w_ih [4H, in], w_hh [4H, H], b_ih + b_hh [4H]}.
// The two directions run side by side when there are threads for them, from four threads on each direction's
// hidden units shared out among two or more of them.
struct LstmDirection {
    at::Tensor inputWeight, hiddenWeight, bias;
};
at::Tensor bidirectionalLstm(const at::Tensor& x, const LstmDirection& forward,
                             const LstmDirection& backward);

} // namespace vz::ml::kokoro
