/*
 * Does the float arithmetic of layer normalisation and attention on rows of D values, and keeps a
 * table of input rows that several threads can fill and read without a lock. One query goes
 * through queryAttention, which chains dot products, softmax and weighted sum; several queries go
 * through scaledScores, which needs the keys laid out by transposeKeys first and stops at the
 * scaled scores. Float addition is not associative, so the order in which each sum is formed is
 * part of the result, and regrouping a loop can change the low bits. The table at the end stands
 * apart from the arithmetic and rests on one atomic state per row.
 */
#include "neural-g2p/detail/DecoderMath.h"

#include "neural-g2p/detail/Gelu.h"
#include "platform/core/VectorLevel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
// GCC 12 warns about its own AVX-512 headers (their "undefined" vectors).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vz::detail {

namespace {

// The loops below step by 4, 8 or 16 floats and have no remainder handling, so the width must be a
// multiple of 16.
constexpr int D = modelWidth;

#if !defined(__SSE2__)
// One row: the plain sequential sums.
void layerNormRow(float* v, const float* gain, const float* bias)
{
    float sum = 0.0f;
    for (int i = 0; i < D; ++i)
        sum += v[i];
    const float mean = sum / float(D);
    float squares = 0.0f;
    for (int i = 0; i < D; ++i) {
        v[i] -= mean;
        squares += v[i] * v[i];
    }
    // The factor 0.0078125 is 1/128, a fixed stand for dividing by the width, so it has to change
    // along with D. The 1e-5 keeps the root above zero: a row of equal values centres to zeros and
    // comes out as the bias alone.
    const float s = 1.0f / std::sqrt(squares * 0.0078125f + 1e-5f);
    for (int i = 0; i < D; ++i)
        v[i] = v[i] * s * gain[i] + bias[i];
}
#endif

#if defined(__SSE2__)
// Up to four rows at once with one row per lane: four columns are loaded and transposed, so
// each lane still adds its row's values one after the other, in order.
void columnsOf(const float* const (&row)[4], int i, __m128& c0, __m128& c1, __m128& c2, __m128& c3)
{
    c0 = _mm_loadu_ps(row[0] + i);
    c1 = _mm_loadu_ps(row[1] + i);
    c2 = _mm_loadu_ps(row[2] + i);
    c3 = _mm_loadu_ps(row[3] + i);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
}

// Normalises 1 to 4 consecutive rows in place. Two read-only passes find each row's mean and its
// sum of squares, one row per lane, and the third pass writes. Nothing may be written before both
// passes end, because they read the rows afresh from x.
void layerNormFour(float* x, int rows, const float* gain, const float* bias)
{
    const float* row[4];
    for (int r = 0; r < 4; ++r)
        row[r] = x + std::min(r, rows - 1) * D; // spare lanes repeat the last row
    __m128 sum = _mm_setzero_ps();
    for (int i = 0; i < D; i += 4) {
        __m128 c0, c1, c2, c3;
        columnsOf(row, i, c0, c1, c2, c3);
        // The nesting adds column i first, then i+1, i+2 and i+3, which is the order of the scalar
        // loop. Adding the four columns to each other first would be shorter but would round
        // differently.
        sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(sum, c0), c1), c2), c3);
    }
    const __m128 mean = _mm_div_ps(sum, _mm_set1_ps(float(D)));
    __m128 squares = _mm_setzero_ps();
    for (int i = 0; i < D; i += 4) {
        __m128 c0, c1, c2, c3;
        columnsOf(row, i, c0, c1, c2, c3);
        c0 = _mm_sub_ps(c0, mean);
        c1 = _mm_sub_ps(c1, mean);
        c2 = _mm_sub_ps(c2, mean);
        c3 = _mm_sub_ps(c3, mean);
        squares = _mm_add_ps(squares, _mm_mul_ps(c0, c0));
        squares = _mm_add_ps(squares, _mm_mul_ps(c1, c1));
        squares = _mm_add_ps(squares, _mm_mul_ps(c2, c2));
        squares = _mm_add_ps(squares, _mm_mul_ps(c3, c3));
    }
    const __m128 s =
        _mm_div_ps(_mm_set1_ps(1.0f),
                   _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(squares, _mm_set1_ps(0.0078125f)), _mm_set1_ps(1e-5f))));
    // The per-lane results are taken apart here because the last pass runs along a row instead of
    // across rows. Only the first `rows` entries are used; spare lanes hold copies of the last
    // row's figures.
    alignas(16) float means[4], scales[4];
    _mm_store_ps(means, mean);
    _mm_store_ps(scales, s);
    for (int r = 0; r < rows; ++r) {
        float* v = x + r * D;
        const __m128 m = _mm_set1_ps(means[r]);
        const __m128 k = _mm_set1_ps(scales[r]);
        for (int i = 0; i < D; i += 4) {
            // The centred values of the second pass were not kept, so the mean is subtracted again
            // from the untouched row.
            const __m128 centred = _mm_sub_ps(_mm_loadu_ps(v + i), m);
            _mm_storeu_ps(v + i, _mm_add_ps(_mm_mul_ps(_mm_mul_ps(centred, k), _mm_loadu_ps(gain + i)),
                                            _mm_loadu_ps(bias + i)));
        }
    }
}
#endif

// Four lanes over the width, as Eigen's row-major matrix-vector product sums them; N rows side
// by side, since each sum is a chain of dependent additions.
template <int N> void laneDots(const float* const* rows, const float* q, float* out)
{
#if defined(__SSE2__)
    // Unrolled, so that the sums stay in registers.
    __m128 c[N];
    const float* row[N];
#pragma GCC unroll 8
    for (int r = 0; r < N; ++r) {
        c[r] = _mm_setzero_ps();
        row[r] = rows[r];
    }
    for (int i = 0; i < D; i += 4) {
        const __m128 b = _mm_loadu_ps(q + i);
#pragma GCC unroll 8
        for (int r = 0; r < N; ++r)
            c[r] = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(row[r] + i), b), c[r]);
    }
#pragma GCC unroll 8
    for (int r = 0; r < N; ++r) {
        // Adds lanes 2 and 3 onto lanes 0 and 1, then lane 1 onto lane 0, giving (c0 + c2) + (c1 +
        // c3), the same grouping as the portable branch.
        const __m128 t = _mm_add_ps(c[r], _mm_movehl_ps(c[r], c[r]));
        out[r] = _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
    }
#else
    for (int r = 0; r < N; ++r) {
        float c[4] = {};
        for (int i = 0; i < D; i += 4)
            for (int l = 0; l < 4; ++l)
                c[l] = rows[r][i + l] * q[i + l] + c[l];
        out[r] = (c[0] + c[2]) + (c[1] + c[3]);
    }
#endif
}

// acc[i] = v[i] * s + acc[i] over the value rows in order; lane by lane, so any vector width
// gives the same bits.
void weightedRowsPortable(const float* const* values, const float* weights, int rows, float* acc)
{
    // Adds to what acc already holds, so the caller has to initialise it.
    for (int j = 0; j < rows; ++j) {
        const float s = weights[j];
        const float* v = values[j];
        for (int i = 0; i < D; ++i)
            acc[i] = v[i] * s + acc[i];
    }
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void weightedRowsAvx512(const float* const* values, const float* weights,
                                                           int rows, float* acc)
{
    // The accumulators are loaded once, stay in registers across all value rows and are stored
    // once at the end, so acc is out of date while the loop runs.
    __m512 a[D / 16];
#pragma GCC unroll 8
    for (int k = 0; k < D / 16; ++k)
        a[k] = _mm512_loadu_ps(acc + 16 * k);
    for (int j = 0; j < rows; ++j) {
        const __m512 s = _mm512_set1_ps(weights[j]);
        const float* v = values[j];
#pragma GCC unroll 8
        for (int k = 0; k < D / 16; ++k)
            a[k] = _mm512_add_ps(_mm512_mul_ps(_mm512_loadu_ps(v + 16 * k), s), a[k]);
    }
#pragma GCC unroll 8
    for (int k = 0; k < D / 16; ++k)
        _mm512_storeu_ps(acc + 16 * k, a[k]);
}

// Without FMA in the target, so the products are rounded before they are added, as above. Half a
// row at a time: the accumulators of a whole row would not fit the sixteen registers.
__attribute__((target("avx2"))) void weightedRowsAvx2(const float* const* values, const float* weights,
                                                      int rows, float* acc)
{
    constexpr int half = D / 2;
    for (int h = 0; h < D; h += half) {
        __m256 a[half / 8];
#pragma GCC unroll 8
        for (int k = 0; k < half / 8; ++k)
            a[k] = _mm256_loadu_ps(acc + h + 8 * k);
        for (int j = 0; j < rows; ++j) {
            const __m256 s = _mm256_set1_ps(weights[j]);
            const float* v = values[j] + h;
#pragma GCC unroll 8
            for (int k = 0; k < half / 8; ++k)
                a[k] = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(v + 8 * k), s), a[k]);
        }
#pragma GCC unroll 8
        for (int k = 0; k < half / 8; ++k)
            _mm256_storeu_ps(acc + h + 8 * k, a[k]);
    }
}

void weightedRows(const float* const* values, const float* weights, int rows, float* acc)
{
    // The level oneDNN is held to holds here too, so each level's figures are its own.
    switch (vectorLevel()) {
    case VectorLevel::avx512:
        return weightedRowsAvx512(values, weights, rows, acc);
    case VectorLevel::avx2:
        return weightedRowsAvx2(values, weights, rows, acc);
    case VectorLevel::baseline:
        break;
    }
    weightedRowsPortable(values, weights, rows, acc);
}
#else
void weightedRows(const float* const* values, const float* weights, int rows, float* acc)
{
    weightedRowsPortable(values, weights, rows, acc);
}
#endif

} // namespace

// Normalises each row of x in place: subtract the mean, divide by the root of the variance plus a
// small constant, then apply gain and bias. With SSE2 the rows go in groups of four and the last
// group may be smaller: 6 rows are handled as 4 and 2.
void layerNormRows(float* x, int rows, const float* gain, const float* bias)
{
#if defined(__SSE2__)
    for (int r = 0; r < rows; r += 4)
        layerNormFour(x + r * D, std::min(4, rows - r), gain, bias);
#else
    for (int r = 0; r < rows; ++r)
        layerNormRow(x + r * D, gain, bias);
#endif
}

// Turns a row of scores into weights in place. It reads row[0] unconditionally, so length must be
// at least 1.
void softmaxRow(float* row, int length)
{
    // Shifting by the maximum leaves the weights mathematically unchanged but makes the largest
    // exponent 0, so large scores cannot overflow: 1000 and 1000 become 0 and 0, then 1 and 1,
    // then 0.5 and 0.5.
    float m = row[0];
    for (int i = 1; i < length; ++i)
        m = std::max(m, row[i]);
    for (int i = 0; i < length; ++i)
        row[i] = row[i] - m;
    expFloats(row, row, size_t(length));
    float sum = 0.0f;
    for (int i = 0; i < length; ++i)
        sum += row[i];
    // Also false when the sum is NaN; the row is then left undivided.
    if (sum > 0.0f)
        for (int i = 0; i < length; ++i)
            row[i] /= sum;
}

// out = the value rows weighed and summed in order, on a zeroed result (0 + -0 is +0).
static void sumWeightedRows(const float* const* values, const float* weights, int rows, float* out)
{
    // Summing into a local buffer means out is written only after every value row has been read.
    // With no rows the result is all zeros.
    alignas(64) float acc[D] = {};
    weightedRows(values, weights, rows, acc);
    for (int i = 0; i < D; ++i)
        out[i] = acc[i] + 0.0f;
}

// Attention of one query over `rows` keys, of which there must be at least one. On return scores
// holds the softmax weights, not the raw products, and out holds the weighted sum of the values.
void queryAttention(const float* q, const float* const* keys, const float* const* values, int rows,
                    float scale, float* scores, float* out)
{
    // Batches of 8, then 4, then single rows: 13 rows go as 8, 4 and 1. Each key has its own
    // accumulator, so the batch it falls in does not affect its score.
    int j = 0;
    for (; j + 8 <= rows; j += 8)
        laneDots<8>(keys + j, q, scores + j);
    for (; j + 4 <= rows; j += 4)
        laneDots<4>(keys + j, q, scores + j);
    for (; j < rows; ++j)
        laneDots<1>(keys + j, q, scores + j);
    // The product lands on a zeroed result before it is scaled (0 + -0 is +0).
    for (j = 0; j < rows; ++j)
        scores[j] = (0.0f + scores[j]) * scale;
    softmaxRow(scores, rows);
    sumWeightedRows(values, scores, rows, out);
}

// Turns n keys of D values into D rows of n, so that one component of neighbouring keys lies side
// by side. With n = 3, component 2 of key 1 moves to index 2 * 3 + 1 = 7. The two buffers must not
// overlap.
void transposeKeys(const float* keys, int n, float* keysT)
{
    for (int j = 0; j < n; ++j)
        for (int t = 0; t < D; ++t)
            keysT[t * n + j] = keys[j * D + t];
}

namespace {

// How the D products of one score are grouped. inOrder keeps one running sum; evenOdd keeps one
// for even and one for odd positions. The other two keep four sums by position modulo 4 and join
// them as (0 + 1) + (2 + 3) when paired, or (0 + 2) + (1 + 3) when crossed, the grouping laneDots
// uses.
enum class ScoreOrder { inOrder, evenOdd, fourLanesPaired, fourLanesCrossed };

#if defined(__x86_64__)
// One query row against 16 keys at a time, one key per lane; keysT rows are n apart. Every
// lane sums the products of its key in the row's order; keys from inOrderFrom on in order.
template <ScoreOrder O>
__attribute__((target("avx512f"))) void scoreRowAvx512(const float* q, const float* keysT, int n,
                                                       int inOrderFrom, float scale, float* out)
{
    for (int j = 0; j < n; j += 16) {
        // The last block may be partial: with n = 20 the block at j = 16 has mask 0xf. Masked
        // lanes are neither read nor written, so nothing past the row's end is touched.
        const __mmask16 lanes = n - j >= 16 ? __mmask16(0xffff) : __mmask16((1u << (n - j)) - 1);
        __m512 c[4] = {_mm512_setzero_ps(), _mm512_setzero_ps(), _mm512_setzero_ps(), _mm512_setzero_ps()};
        __m512 plain = _mm512_setzero_ps();
        // The plain sum is a second chain of additions, kept only when this block can hold keys
        // that need it.
        const bool anyInOrder = O == ScoreOrder::inOrder || inOrderFrom < j + 16;
        for (int t = 0; t < D; t += 4) {
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) {
                const __m512 product = _mm512_mul_ps(_mm512_set1_ps(q[t + l]),
                                                     _mm512_maskz_loadu_ps(lanes, keysT + (t + l) * n + j));
                if (anyInOrder)
                    plain = _mm512_add_ps(product, plain);
                if (O == ScoreOrder::evenOdd)
                    c[l % 2] = _mm512_add_ps(product, c[l % 2]);
                else if (O != ScoreOrder::inOrder)
                    c[l] = _mm512_add_ps(product, c[l]);
            }
        }
        __m512 sum = plain;
        if (O == ScoreOrder::evenOdd)
            sum = _mm512_add_ps(c[0], c[1]);
        else if (O == ScoreOrder::fourLanesPaired)
            sum = _mm512_add_ps(_mm512_add_ps(c[0], c[1]), _mm512_add_ps(c[2], c[3]));
        else if (O == ScoreOrder::fourLanesCrossed)
            sum = _mm512_add_ps(_mm512_add_ps(c[0], c[2]), _mm512_add_ps(c[1], c[3]));
        if (O != ScoreOrder::inOrder && inOrderFrom < j + 16) {
            // Lanes from inOrderFrom on take the plain sum. With n = 10 and inOrderFrom = 8, the
            // mask is 0xff00 after truncation, so keys 8 and 9 are summed in order and keys 0 to 7
            // by the template's grouping.
            const __mmask16 tail = __mmask16(0xffffu << std::max(inOrderFrom - j, 0));
            sum = _mm512_mask_blend_ps(tail, sum, plain);
        }
        // The product lands on a zeroed result before it is scaled (0 + -0 is +0).
        const __m512 scores = _mm512_mul_ps(_mm512_add_ps(_mm512_setzero_ps(), sum), _mm512_set1_ps(scale));
        _mm512_mask_storeu_ps(out + j, lanes, scores);
    }
}
#endif

} // namespace

// Fills scores, r rows of n, with the scaled dot product of each query and key; no softmax is
// applied. On x86-64 it uses AVX-512 without consulting vectorLevel(), so the caller must have
// established that the processor supports it. On other targets it leaves scores untouched.
void scaledScores(const float* q, int r, const float* keysT, int n, float scale, float* scores)
{
#if defined(__x86_64__)
    // The grouping depends on where a query sits in the batch. With r = 15, rows 0 to 7 are summed
    // in order, 8 to 11 as even and odd, and 12 to 14 as four paired lanes, so splitting a batch
    // differently can change low bits.
    const int eights = (r / 8) * 8;
    const int fours = eights + ((r - eights) / 4) * 4;
    // A lone query row is a matrix-vector product: four lanes, crossed, for every key.
    const int inOrderFrom = r == 1 ? n : (n / 4) * 4;
    for (int i = 0; i < r; ++i) {
        const float* row = q + i * D;
        float* out = scores + i * n;
        if (r == 1)
            scoreRowAvx512<ScoreOrder::fourLanesCrossed>(row, keysT, n, inOrderFrom, scale, out);
        else if (i < eights)
            scoreRowAvx512<ScoreOrder::inOrder>(row, keysT, n, inOrderFrom, scale, out);
        else if (i < fours)
            scoreRowAvx512<ScoreOrder::evenOdd>(row, keysT, n, inOrderFrom, scale, out);
        else
            scoreRowAvx512<ScoreOrder::fourLanesPaired>(row, keysT, n, inOrderFrom, scale, out);
    }
#else
    (void)q, (void)r, (void)keysT, (void)n, (void)scale, (void)scores;
#endif
}

void weightedSum(const float* weights, const float* values, int rows, float* out)
{
    // Kept per thread so that its capacity is reused and repeated calls seldom allocate.
    thread_local std::vector<const float*> rowsOf;
    rowsOf.resize(size_t(rows));
    for (int j = 0; j < rows; ++j)
        rowsOf[size_t(j)] = values + j * D;
    sumWeightedRows(rowsOf.data(), weights, rows, out);
}

void queryAttention(const float* q, const float* keys, const float* values, int rows, float scale,
                    float* scores, float* out)
{
    thread_local std::vector<const float*> rowsOf;
    // One buffer serves both pointer lists, keys first: with 3 rows, entries 0 to 2 point to keys
    // and 3 to 5 to values. The size is set before data() is taken, since growing could move the
    // buffer.
    rowsOf.resize(2 * size_t(rows));
    for (int j = 0; j < rows; ++j) {
        rowsOf[size_t(j)] = keys + j * D;
        rowsOf[size_t(rows + j)] = values + j * D;
    }
    queryAttention(q, rowsOf.data(), rowsOf.data() + rows, rows, scale, scores, out);
}

} // namespace vz::detail

namespace vz::detail {

namespace {
// A slot only moves forward, from empty through writing to ready, and is never reset here.
enum : uint8_t { emptyRow = 0, writingRow = 1, readyRow = 2 };
}

// The floats are left uninitialised, as no row is handed out before its state says ready. The
// states do need their starting value; relaxed stores are enough while no other thread can see the
// object.
DecoderInputRows::DecoderInputRows()
    : m_rows(new float[size_t(ids) * positions * width]),
      m_state(new std::atomic<uint8_t>[size_t(ids) * positions])
{
    for (size_t i = 0; i < size_t(ids) * positions; ++i)
        m_state[i].store(emptyRow, std::memory_order_relaxed);
}

// Returns the stored row, or null when the pair is out of range or its row is not complete yet.
// The pointer refers to the table's own memory, and a ready row is not written again.
const float* DecoderInputRows::find(int id, int position) const
{
    if (id < 0 || id >= ids || position < 0 || position >= positions)
        return nullptr;
    const size_t slot = size_t(id) * positions + size_t(position);
    // Acquire pairs with the release in store(): a reader that sees readyRow also sees all the
    // floats copied before it.
    if (m_state[slot].load(std::memory_order_acquire) != readyRow)
        return nullptr;
    return m_rows.get() + slot * width;
}

// Keeps the first row offered for a pair and ignores later ones, as well as pairs out of range.
void DecoderInputRows::store(int id, int position, const float* row)
{
    if (id < 0 || id >= ids || position < 0 || position >= positions)
        return;
    const size_t slot = size_t(id) * positions + size_t(position);
    uint8_t expected = emptyRow;
    // Exactly one thread can move a slot out of empty, so two never copy into the same row. A
    // losing thread returns without waiting, and find() may still give null until the winner is
    // done.
    if (!m_state[slot].compare_exchange_strong(expected, writingRow, std::memory_order_acq_rel))
        return;
    std::copy_n(row, width, m_rows.get() + slot * width);
    // Must come after the copy; published earlier, a reader could pick up a half-written row.
    m_state[slot].store(readyRow, std::memory_order_release);
}

} // namespace vz::detail
