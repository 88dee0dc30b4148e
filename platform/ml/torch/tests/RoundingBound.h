#pragma once
// Float kernels checked against float64 references. However a float computation orders its sums
// (threads, vector widths, the library's blocking), each output stays within n·ε·Σ|terms| of the exact
// value, n the roundings on its way and ε float's epsilon (twice its unit roundoff, for slack); a
// bfloat16 result adds its own rounding. So the bound follows a computation's length and the size of what
// it adds up, and rounding passes at every instruction-set level, while a wrong tap, channel or constant
// moves outputs by a share of Σ|terms| itself, far beyond n·ε of it.

#include <ATen/ATen.h>

#include <gtest/gtest.h>

#include <sstream>

namespace vz::ml::kokoro::test {

inline constexpr double floatEpsilon = 0x1p-23;
inline constexpr double bfloat16Epsilon = 0x1p-7;

inline at::Tensor f64(const at::Tensor& t)
{
    return t.to(at::kDouble);
}

// An exact (float64) result, the sum of its terms' magnitudes and the roundings into each output.
struct Exact {
    at::Tensor value, magnitude;
    double roundings = 1;

    at::Tensor bound() const { return roundings * floatEpsilon * magnitude; }
};

// Every output of `got` within `bound` of `value` (and a bfloat16 result's rounding besides).
inline ::testing::AssertionResult withinRounding(const at::Tensor& got, const at::Tensor& value,
                                                 const at::Tensor& bound)
{
    if (got.sizes() != value.sizes()) {
        std::ostringstream shapes;
        shapes << "shape " << got.sizes() << ", expected " << value.sizes();
        return ::testing::AssertionFailure() << shapes.str();
    }
    const at::Tensor error = got.to(at::kDouble, false, true).sub_(value).abs_();
    const at::Tensor allowed =
        got.scalar_type() == at::kBFloat16 ? value.abs().mul_(bfloat16Epsilon).add_(bound) : bound;
    // "Not within" rather than "beyond", so that a NaN fails too.
    const at::Tensor within = error.le(allowed);
    if (within.all().item<bool>())
        return ::testing::AssertionSuccess();
    const at::Tensor outside = within.logical_not().flatten();
    const std::int64_t worst = (error - allowed).flatten().nan_to_num(INFINITY).argmax().item<std::int64_t>();
    return ::testing::AssertionFailure()
           << outside.sum().item<std::int64_t>() << " of " << value.numel()
           << " outputs beyond rounding; the worst, at " << worst << ": "
           << got.flatten()[worst].item<double>() << " for " << value.flatten()[worst].item<double>()
           << ", bound " << allowed.flatten()[worst].item<double>();
}

inline ::testing::AssertionResult withinRounding(const at::Tensor& got, const Exact& exact)
{
    return withinRounding(got, exact.value, exact.bound());
}

// The adaptive norm's v = x·scale + shift per channel: terms x·scale and shift, the two rounded to float
// first.
inline Exact adaptiveNormExact(const at::Tensor& x, const at::Tensor& styleProjection)
{
    const at::Tensor x64 = f64(x), h = f64(styleProjection);
    const std::int64_t channels = x.size(1);
    const at::Tensor scale =
        (1 + h.slice(1, 0, channels).unsqueeze(2)) / (x64.var({2}, false, true) + 1e-5).sqrt();
    const at::Tensor shift = h.slice(1, channels).unsqueeze(2) - x64.mean({2}, true) * scale;
    // In place where it can be: every full-length temporary costs a fresh mapping of pages.
    const at::Tensor scaled = x64 * scale;
    at::Tensor magnitude = scaled.abs().add_(shift.abs());
    return {scaled.add_(shift), magnitude, 4};
}

// v + sin²(αv)/α: the sine's term counts at its largest, 1/α, since the kernel's sine is within an
// absolute bound rather than a relative one.
inline Exact snakeExact(const at::Tensor& x, const at::Tensor& styleProjection, const at::Tensor& alpha)
{
    Exact v = adaptiveNormExact(x, styleProjection);
    const at::Tensor a = f64(alpha);
    at::Tensor value = (v.value * a).sin_().square_().div_(a).add_(v.value);
    return {value, v.magnitude.add_(a.reciprocal()), v.roundings + 4};
}

inline Exact leakyExact(const at::Tensor& x, const at::Tensor& styleProjection, double slope)
{
    Exact v = adaptiveNormExact(x, styleProjection);
    return {at::leaky_relu_(v.value, slope), v.magnitude, v.roundings + 1};
}

// conv1d (stride 1) of an exact input: C·k products an output, on top of the input's own roundings.
// Summed tap by tap, so a long input is never unfolded into C·k rows.
inline Exact convolutionExact(const Exact& input, const at::Tensor& weight, const at::Tensor& bias,
                              std::int64_t padding, std::int64_t dilation)
{
    const at::Tensor w = f64(weight), b = f64(bias);
    const auto convolve = [&](const at::Tensor& x, const at::Tensor& taps, const at::Tensor& offset) {
        const at::Tensor padded = at::constant_pad_nd(x[0], {padding, padding});
        const std::int64_t length = padded.size(1) - dilation * (taps.size(2) - 1);
        at::Tensor y = offset.unsqueeze(1).expand({taps.size(0), length}).contiguous();
        for (std::int64_t t = 0; t < taps.size(2); ++t)
            y.addmm_(taps.select(2, t), padded.narrow(1, t * dilation, length));
        return y.unsqueeze(0);
    };
    return {convolve(input.value, w, b), convolve(input.magnitude, w.abs(), b.abs()),
            input.roundings + double(weight.size(1) * weight.size(2)) + 1};
}

// conv_transpose1d of exact float inputs; `products` is the most one output adds up.
inline Exact transposedConvolutionExact(const at::Tensor& x, const at::Tensor& weight, const at::Tensor& bias,
                                        std::int64_t stride, std::int64_t padding, std::int64_t products,
                                        std::int64_t outputPadding = 0, std::int64_t groups = 1)
{
    const auto run = [&](const at::Tensor& in, const at::Tensor& w, const at::Tensor& b) {
        return at::conv_transpose1d(in, w, b, stride, padding, outputPadding, groups);
    };
    return {run(f64(x), f64(weight), f64(bias)), run(f64(x).abs(), f64(weight).abs(), f64(bias).abs()),
            double(products) + 1};
}

inline Exact linearExact(const at::Tensor& x, const at::Tensor& weight, const at::Tensor& bias)
{
    return {at::linear(f64(x), f64(weight), f64(bias)),
            at::linear(f64(x).abs(), f64(weight).abs(), f64(bias).abs()), double(weight.size(1)) + 1};
}

// `exact` with `base` added to it.
inline Exact plus(const at::Tensor& base, Exact exact)
{
    return {exact.value + f64(base), exact.magnitude + f64(base).abs(), exact.roundings + 1};
}

// softmax(q kᵀ) v of every head, q, k, v [N, heads·d]. A score off by δ moves its weight by a share δ,
// and every weight by at most the largest δ through the normalisation; a score's δ is within d·ε·Σ|q k|.
// So an output is within (2·max δ + (N + 8)·ε)·Σ p|v|.
inline std::pair<at::Tensor, at::Tensor> attentionExact(const at::Tensor& q, const at::Tensor& k,
                                                        const at::Tensor& v, std::int64_t heads)
{
    const std::int64_t n = q.size(0), d = q.size(1) / heads;
    const auto split = [&](const at::Tensor& t) { return f64(t).view({n, heads, d}).transpose(0, 1); };
    const auto join = [&](const at::Tensor& t) { return t.transpose(0, 1).reshape({n, heads * d}); };
    const at::Tensor p = at::softmax(at::matmul(split(q), split(k).transpose(1, 2)), -1);
    const at::Tensor scoreError =
        double(d) * floatEpsilon *
        std::get<0>(at::matmul(split(q).abs(), split(k).abs().transpose(1, 2)).max(-1, true));
    const at::Tensor bound = (2 * scoreError + double(n + 8) * floatEpsilon) * at::matmul(p, split(v).abs());
    return {join(at::matmul(p, split(v))), join(bound)};
}

// One LSTM direction over x [L, in] in float64 (gate order i, f, g, o), with the float computation's error
// bound carried along the steps: the gate inputs are sums of in + H + 2 terms each step, and an error
// already in h or c passes on through the gates' slopes (a sigmoid's at most a quarter, tanh's one) and
// the products with the other gates. Values and bounds [L, H].
inline std::pair<at::Tensor, at::Tensor>
lstmDirectionExact(const at::Tensor& x, const at::Tensor& inputWeight, const at::Tensor& hiddenWeight,
                   const at::Tensor& inputBias, const at::Tensor& hiddenBias, bool reverse)
{
    const double e = floatEpsilon;
    const at::Tensor wi = f64(inputWeight), wh = f64(hiddenWeight), bi = f64(inputBias), bh = f64(hiddenBias);
    const std::int64_t steps = x.size(0), hidden = wh.size(1);
    const double sums = double(x.size(1) + hidden + 2);
    at::Tensor h = at::zeros({hidden}, at::kDouble), c = h.clone(), hError = h.clone(), cError = h.clone();
    at::Tensor values = at::empty({steps, hidden}, at::kDouble), bounds = at::empty_like(values);
    for (std::int64_t s = 0; s < steps; ++s) {
        const std::int64_t t = reverse ? steps - 1 - s : s;
        const at::Tensor xt = f64(x[t]);
        const at::Tensor z = at::mv(wi, xt) + at::mv(wh, h) + bi + bh;
        const at::Tensor zError =
            sums * e * (at::mv(wi.abs(), xt.abs()) + at::mv(wh.abs(), h.abs()) + bi.abs() + bh.abs()) +
            at::mv(wh.abs(), hError);
        const auto gate = [&](int g) { return z.narrow(0, g * hidden, hidden); };
        const auto gateError = [&](int g) { return zError.narrow(0, g * hidden, hidden); };
        const at::Tensor i = at::sigmoid(gate(0)), f = at::sigmoid(gate(1)), g = at::tanh(gate(2)),
                         o = at::sigmoid(gate(3));
        const at::Tensor iError = 0.25 * gateError(0) + 4 * e, fError = 0.25 * gateError(1) + 4 * e,
                         gError = gateError(2) + 2 * e, oError = 0.25 * gateError(3) + 4 * e;
        cError = f * cError + c.abs() * fError + g.abs() * iError + i * gError +
                 3 * e * ((f * c).abs() + (i * g).abs());
        c = f * c + i * g;
        const at::Tensor tanhC = at::tanh(c);
        h = o * tanhC;
        hError = tanhC.abs() * oError + o * (cError + 2 * e) + e * h.abs();
        values[t] = h;
        bounds[t] = hError;
    }
    return {values, bounds};
}

} // namespace vz::ml::kokoro::test
