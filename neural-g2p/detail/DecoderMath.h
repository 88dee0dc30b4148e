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

} // namespace vz::detail
