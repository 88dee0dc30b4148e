#pragma once
// The small per-row steps of the transformer, shared by the encoder and the decoder step.
// Each keeps the exact order of operations of the Eigen expressions it replaced, so results
// are the same to the bit (the tests check them against those expressions).

namespace vz::detail {

inline constexpr int modelWidth = 128;

// Layer normalisation of rows of 128 values in place; rows are independent, so several are
// worked on side by side.
void layerNormRows(float* x, int rows, const float* gain, const float* bias);

// Softmax of one row in place (nothing happens to a row whose sum is not positive).
void softmaxRow(float* row, int length);

// Attention of one query row over `rows` key and value rows (row-major, 128 wide):
// out = softmax(q K^T * scale) V. Each score sums four lanes over the width and adds them as
// (0 + 2) + (1 + 3); each output sums the value rows in order. scores: `rows` floats.
void queryAttention(const float* q, const float* keys, const float* values, int rows, float scale,
                    float* scores, float* out);
// The same over rows that lie anywhere.
void queryAttention(const float* q, const float* const* keys, const float* const* values, int rows,
                    float scale, float* scores, float* out);

// The scores of several query rows against n keys, (q K^T) * scale, in the order Eigen's
// matrix product takes for r rows (blocks of eight rows sum the width in order, a block of four
// sums even and odd places apart, the last rows and a lone row in four lanes, the last keys past
// a multiple of four in order). keysT holds the keys transposed: keysT[t * n + j] is key j at t.
// Only where hasAvx512() and for n >= 2.
void transposeKeys(const float* keys, int n, float* keysT);
void scaledScores(const float* q, int r, const float* keysT, int n, float scale, float* scores);

// out = weights V over `rows` value rows (row-major, 128 wide), each output summed over the rows
// in order from zero, as Eigen's products of a row of weights with V sum it.
void weightedSum(const float* weights, const float* values, int rows, float* out);

} // namespace vz::detail

#include <atomic>
#include <cstdint>
#include <memory>

namespace vz::detail {

// The decoder step begins with a part that depends only on the fed id and the position: the
// normalised input row and its query, key and value. Those rows are kept once computed, for
// ids below 63 and positions below 50. Several callers may use one table at a time.
class DecoderInputRows {
public:
    static constexpr int ids = 63;
    static constexpr int positions = 50;
    static constexpr int width = 4 * modelWidth; // input row, then query, key, value

    DecoderInputRows();
    // The stored row, or null when it is not known yet (or out of range).
    const float* find(int id, int position) const;
    // Keeps a row; the first one stored for an id and position stays.
    void store(int id, int position, const float* row);

private:
    std::unique_ptr<float[]> m_rows; // touched only where rows are stored
    std::unique_ptr<std::atomic<uint8_t>[]> m_state;
};

} // namespace vz::detail
