/*
 * Scores candidate pronunciations of a word with a small convolutional network. Word and candidate
 * are joined into one sequence of character and type ids, embedded, passed through two convolution
 * layers, averaged over the positions, and combined with the log-probability and trigram score in
 * two dense layers. Loading checks the tensor sizes and converts the weights into the layout used
 * here. The word's part of the convolutions is prepared once and copied for each candidate, and
 * candidates scored together also reuse rows from earlier ones with the same beginning.
 */
#include "neural-g2p/NeuralReranker.h"

#include "neural-g2p/detail/Characters.h"
#include "neural-g2p/detail/LinearKernel.h"
#include "neural-g2p/detail/SafetensorsLoader.h"
#include "platform/unicode/Unicode.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vz {

namespace {

constexpr int embedWidth = 32;
// Must stay a multiple of 4, because the SSE loop in convolve handles four channels at a time and
// has no remainder step.
constexpr int channels = 64;
// The two padding rows on each side and the reuse limits of 2 and 4 positions follow from this
// width and have to change with it.
constexpr int kernel = 5;
// Four reserved ids, 3 punctuation marks, 52 letters and 24 phonetic symbols make 83.
constexpr int vocabularyRows = 83;

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using ConstRowMap = Eigen::Map<const RowMatrix>;

// The order of insertion fixes the ids, and each id selects a row of the character embedding, so
// nothing may be reordered. The apostrophe is 4, A is 7, a is 33 and the last symbol is 82. Id 0
// stands for an unknown character, and 1 to 3 are the markers placed around the word and the
// candidate.
QHash<QString, int> vocabulary()
{
    QHash<QString, int> ids;
    int next = 4;
    auto add = [&](char32_t c) { ids.insert(QString::fromUcs4(&c, 1), next++); };
    for (char32_t c : {U'\'', U'-', U'.'})
        add(c);
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        add(c);
    for (char32_t c = U'a'; c <= U'z'; ++c)
        add(c);
    for (char32_t c : {U'æ', U'ð', U'ŋ', U'θ', U'ɑ', U'ɔ', U'ə', U'ɛ', U'ɜ', U'ɡ', U'ɪ', U'ɹ',
                       U'ɾ', U'ʃ', U'ʊ', U'ʌ', U'ʒ', U'ʔ', U'ʤ', U'ʧ', U'ˈ', U'ˌ', U'ᵊ', U'ᵻ'})
        add(c);
    return ids;
}

// [out][in][k] as stored to [out][k][in], so one window row times one weight row is a channel.
std::vector<float> relaid(const std::vector<float>& stored, int in)
{
    // With 32 inputs, the weight for window row 1 and input 0 moves from offset 1 to offset 32 of
    // its output's block, which is where that input lies in five consecutive rows.
    std::vector<float> out(size_t(channels) * kernel * in);
    for (int o = 0; o < channels; ++o)
        for (int k = 0; k < kernel; ++k)
            for (int c = 0; c < in; ++c)
                out[size_t(o) * (kernel * in) + size_t(k) * in + c] =
                    stored[size_t(o) * (in * kernel) + size_t(c) * kernel + k];
    return out;
}

// Merges normalisation and its learned scale and shift into one multiply and one add per channel.
// With weight 2, bias 1, mean 3 and variance 4, scale is about 1 and shift about -2: an input of 5
// gives 3, the same as (5 - 3) / 2 * 2 + 1. The small constant keeps a zero variance from dividing
// by zero.
void foldBatchNorm(const std::vector<float>& weight, const std::vector<float>& bias,
                   const std::vector<float>& mean, const std::vector<float>& variance,
                   std::vector<float>& scale, std::vector<float>& shift)
{
    scale.resize(channels);
    shift.resize(channels);
    for (int j = 0; j < channels; ++j) {
        scale[j] = weight[j] / std::sqrt(variance[j] + 1e-5f);
        shift[j] = bias[j] - scale[j] * mean[j];
    }
}

// One convolution layer with folded batch norm and ReLU over positions first..n-1. `padded`
// holds the n input rows with two zero rows before and after them, so the window of position t
// (rows t - 2 to t + 2) is the run of five rows starting at row t. The output goes to rows
// first + 2 to n + 1 of `out`, which is padded the same way for the next layer.
void convolve(const float* padded, int first, int n, int in, const detail::LinearLayer& layer,
              const std::vector<float>& scale, const std::vector<float>& shift, float* out)
{
    // Happens when the rows are already known, or when a short word leaves nothing to prepare.
    if (first >= n)
        return;
    float* rows = out + size_t(first + 2) * channels;
    // Successive windows start one input row apart and overlap, so they are read straight from the
    // padded rows without being gathered first.
    layer.apply(padded + size_t(first) * size_t(in), size_t(in), n - first, rows);
    const float* k = scale.data();
    const float* b = shift.data();
    for (int t = 0; t < n - first; ++t) {
        float* row = rows + size_t(t) * channels;
#if defined(__SSE2__)
        // max(v, 0) keeps std::max(0, v): NaN and -0 give +0.
        for (int o = 0; o < channels; o += 4) {
            const __m128 v =
                _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(row + o), _mm_loadu_ps(k + o)), _mm_loadu_ps(b + o));
            _mm_storeu_ps(row + o, _mm_max_ps(v, _mm_setzero_ps()));
        }
#else
        for (int o = 0; o < channels; ++o)
            row[o] = std::max(0.0f, row[o] * k[o] + b[o]);
#endif
    }
}

// Input rows of a sequence, with two zero rows before and after.
void embed(const NeuralReranker& r, const std::vector<std::pair<int, int>>& sequence, std::vector<float>& out)
{
    const int n = int(sequence.size());
    // Clears the whole buffer, so the padding is zero even when a longer sequence used it before.
    out.assign(size_t(n + 4) * embedWidth, 0.0f);
    for (int t = 0; t < n; ++t) {
        float* row = out.data() + size_t(t + 2) * embedWidth;
        // Character ids stay below 83 and type ids below 3, matching the sizes that loading
        // demands of the two tables.
        const float* c = r.charEmbedW.data() + size_t(sequence[size_t(t)].first) * embedWidth;
        const float* type = r.typeEmbedW.data() + size_t(sequence[size_t(t)].second) * embedWidth;
        for (int i = 0; i < embedWidth; ++i)
            row[i] = c[i] + type[i];
    }
}

float normalisedFeature(float value, float mean, float deviation)
{
    // A zero or broken deviation carries no scale: the feature then contributes nothing.
    if (deviation == 0.0f || !std::isfinite(deviation))
        return 0.0f;
    return (value - mean) / deviation;
}

} // namespace

std::optional<NeuralReranker> NeuralReranker::load(const QString& path)
{
    auto loader = SafetensorsLoader::open(path);
    if (!loader)
        return std::nullopt;
    return fromLoader(*loader);
}

std::optional<NeuralReranker> NeuralReranker::fromLoader(const SafetensorsLoader& loader)
{
    // Each failed fetch clears this flag and returns an empty vector, so the fetched weights must
    // not be indexed before the flag is tested.
    bool ok = true;
    // A tensor shorter than its use is refused like a missing one, so no read leaves its data.
    auto fetch = [&](const char* name, size_t atLeast) {
        auto values = loader.floats(QString::fromLatin1(name));
        if (!values || values->size() < atLeast) {
            ok = false;
            return std::vector<float>{};
        }
        return std::move(*values);
    };
    NeuralReranker r;
    r.charToId = vocabulary();
    // Direct lookup by UTF-16 unit, to spare a hash lookup per character. The vocabulary's symbols
    // lie below 0x2000, and units without an entry keep 0, the same answer the hash lookup falls
    // back to.
    r.unitToId.assign(0x2000, 0);
    for (auto it = r.charToId.cbegin(); it != r.charToId.cend(); ++it)
        if (it.key().size() == 1 && it.key()[0].unicode() < r.unitToId.size())
            r.unitToId[it.key()[0].unicode()] = it.value();
    r.charEmbedW = fetch("char_embed.weight", size_t(vocabularyRows) * embedWidth);
    // Three types: 0 for the word's characters, 1 for the candidate's and 2 for the markers.
    r.typeEmbedW = fetch("type_embed.weight", 3 * embedWidth);
    const auto conv1 = fetch("conv1.weight", size_t(channels) * embedWidth * kernel);
    r.conv1B = fetch("conv1.bias", channels);
    const auto conv2 = fetch("conv2.weight", size_t(channels) * channels * kernel);
    r.conv2B = fetch("conv2.bias", channels);
    const auto bn1W = fetch("bn1.weight", channels);
    const auto bn1B = fetch("bn1.bias", channels);
    const auto bn1M = fetch("bn1.running_mean", channels);
    const auto bn1V = fetch("bn1.running_var", channels);
    const auto bn2W = fetch("bn2.weight", channels);
    const auto bn2B = fetch("bn2.bias", channels);
    const auto bn2M = fetch("bn2.running_mean", channels);
    const auto bn2V = fetch("bn2.running_var", channels);
    // 66 inputs are the 64 averaged channels plus the two normalised scores.
    r.fc1W = fetch("fc1.weight", 32 * 66);
    r.fc1B = fetch("fc1.bias", 32);
    r.fc2W = fetch("fc2.weight", 32);
    r.fc2B = fetch("fc2.bias", 1);
    if (!ok)
        return std::nullopt;
    // These two tensors may be absent, and the members then keep their initial values. One that is
    // present has to be readable and hold two values, since scoreRows indexes both.
    for (auto [name, target] : {std::pair{"feat_mean", &r.featMean}, std::pair{"feat_std", &r.featStd}}) {
        if (!loader.tensors().contains(QString::fromLatin1(name)))
            continue;
        auto values = loader.floats(QString::fromLatin1(name));
        if (!values || values->size() < 2)
            return std::nullopt;
        *target = std::move(*values);
    }
    // Both the relaying and the folding index by fixed sizes, so they have to come after the size
    // checks.
    r.conv1W = relaid(conv1, embedWidth);
    r.conv2W = relaid(conv2, channels);
    foldBatchNorm(bn1W, bn1B, bn1M, bn1V, r.bn1Scale, r.bn1Bias);
    foldBatchNorm(bn2W, bn2B, bn2M, bn2V, r.bn2Scale, r.bn2Bias);
    r.conv1Layer = detail::LinearLayer(r.conv1W, r.conv1B, channels, kernel * embedWidth);
    r.conv2Layer = detail::LinearLayer(r.conv2W, r.conv2B, channels, kernel * channels);
    return r;
}

// Builds the part of the sequence that is shared by the word's candidates and, where the kernel
// allows it, the convolution rows that no candidate can influence. One result can serve any number
// of candidates.
NeuralReranker::Word NeuralReranker::prepareWord(const QString& word) const
{
    Word w;
    // Marker 1 opens the word and marker 2 closes it, so the sequence has at least two entries,
    // even for an empty word.
    w.sequence.emplace_back(1, 2);
    for (const QString& c : detail::nfcCharacters(unicode::toLower(word)))
        w.sequence.emplace_back(charToId.value(c, 0), 0);
    w.sequence.emplace_back(2, 2);
    // Positions whose windows stay inside the word's part are the same for every candidate:
    // the first n - 2 rows of the first layer and n - 4 of the second. Reusing them needs a
    // product kernel that gives each row the same bits in any batch.
    if (!detail::hasAvx2Fma())
        return w;
    const int n = int(w.sequence.size());
    std::vector<float> embedded, h1(size_t(n + 4) * channels, 0.0f), h2(size_t(n + 4) * channels, 0.0f);
    embed(*this, w.sequence, embedded);
    convolve(embedded.data(), 0, n, embedWidth, conv1Layer, bn1Scale, bn1Bias, h1.data());
    // The last two positions look into the candidate, which is not there yet. A word of 3 letters
    // has n = 5, so 3 rows of the first layer and 1 of the second are kept.
    const int first = std::max(0, n - 2);
    // Restores the zero padding that convolve expects after its input. The second-layer rows that
    // see these zeros, n - 4 and n - 3, are not kept.
    std::fill(h1.begin() + (first + 2) * channels, h1.end(), 0.0f);
    convolve(h1.data(), 0, first, channels, conv2Layer, bn2Scale, bn2Bias, h2.data());
    // Stored without padding, so that the size divided by the channels gives the number of known
    // rows.
    w.conv1Rows.assign(h1.begin() + 2 * channels, h1.begin() + (first + 2) * channels);
    const int second = std::max(0, n - 4);
    w.conv2Rows.assign(h2.begin() + 2 * channels, h2.begin() + (second + 2) * channels);
    return w;
}

float NeuralReranker::score(const QString& word, const QString& candidate, float logProb,
                            float trigramScore) const
{
    // Prepares the word anew on each call; for several candidates of one word, prepare it once or
    // use scores.
    return score(prepareWord(word), candidate, logProb, trigramScore);
}

float NeuralReranker::score(const Word& word, const QString& candidate, float logProb,
                            float trigramScore) const
{
    // Kept per thread, so repeated calls reuse the storage and threads do not share it.
    thread_local Rows rows;
    sequenceOf(word, candidate, rows.sequence);
    return scoreRows(word, rows, nullptr, 0, logProb, trigramScore);
}

std::vector<float> NeuralReranker::scores(const Word& word, const std::vector<Candidate>& candidates) const
{
    // Grows to the longest list seen and is not shrunk. The resize comes before the loop, because
    // earlier points into this vector and a later resize could move its elements.
    thread_local std::vector<Rows> all;
    if (all.size() < candidates.size())
        all.resize(candidates.size());
    const bool reuse = detail::hasAvx2Fma();
    std::vector<float> out;
    out.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        Rows& rows = all[i];
        sequenceOf(word, *candidates[i].text, rows.sequence);
        const Rows* earlier = nullptr;
        size_t longest = 0;
        // Looks for the earlier candidate with the longest common beginning. The sequences share
        // at least the word's part, and the first one found wins a tie. Entries from i on may
        // still hold an older call's data, so the search stops before them.
        for (size_t j = 0; reuse && j < i; ++j) {
            const auto& a = rows.sequence;
            const auto& b = all[j].sequence;
            const size_t common =
                size_t(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
                       a.begin());
            if (common > longest) {
                longest = common;
                earlier = &all[j];
            }
        }
        // Candidates are scored in order, so the earlier one's rows are complete by the time they
        // are copied.
        out.push_back(
            scoreRows(word, rows, earlier, int(longest), candidates[i].logProb, candidates[i].trigramScore));
    }
    return out;
}

// Appends the candidate and closing marker 3 to the word's sequence. Both branches give 0 for an
// unknown character, so a text's path does not change how unknown characters are scored.
void NeuralReranker::sequenceOf(const Word& word, const QString& candidate,
                                std::vector<std::pair<int, int>>& sequence) const
{
    sequence = word.sequence;
    // Plain text skips the splitting into normalised characters. The size test sends an object
    // without the lookup table to the hash path.
    if (detail::isPlainText(candidate) && unitToId.size() == 0x2000) {
        for (QChar c : candidate)
            sequence.emplace_back(
                c.unicode() < 0x2000 ? unitToId[c.unicode()] : charToId.value(QString(c), 0), 1);
    } else {
        for (const QString& c : detail::nfcCharacters(candidate))
            sequence.emplace_back(charToId.value(c, 0), 1);
    }
    sequence.emplace_back(3, 2);
}

float NeuralReranker::scoreRows(const Word& word, Rows& rows, const Rows* earlier, int common, float logProb,
                                float trigramScore) const
{
    const std::vector<std::pair<int, int>>& sequence = rows.sequence;
    const int n = int(sequence.size());
    thread_local std::vector<float> embedded;
    std::vector<float>& h1 = rows.h1;
    std::vector<float>& h2 = rows.h2;
    embed(*this, sequence, embedded);
    // Zeroed in full, as the buffers still hold the previous candidate's rows and the padding must
    // be zero.
    h1.assign(size_t(n + 4) * channels, 0.0f);
    h2.assign(size_t(n + 4) * channels, 0.0f);
    int known1 = int(word.conv1Rows.size() / channels);
    int known2 = int(word.conv2Rows.size() / channels);
    // Copied behind the two padding rows; empty vectors copy nothing and leave the known counts at
    // 0.
    std::copy(word.conv1Rows.begin(), word.conv1Rows.end(), h1.begin() + 2 * channels);
    std::copy(word.conv2Rows.begin(), word.conv2Rows.end(), h2.begin() + 2 * channels);
    if (earlier) {
        // Position t of the first layer sees positions t - 2 to t + 2, of the second t - 4 to
        // t + 4: rows whose windows lie inside the common beginning are the earlier one's.
        const int same1 = std::max(0, common - 2);
        // With 9 common positions, 7 rows of the first layer and 5 of the second can be taken
        // over. For a 3-letter word that beats the 3 and 1 rows prepared with it; when it does
        // not, the prepared rows stay.
        const int same2 = std::max(0, common - 4);
        if (same1 > known1) {
            std::copy_n(earlier->h1.begin() + 2 * channels, size_t(same1) * channels,
                        h1.begin() + 2 * channels);
            known1 = same1;
        }
        if (same2 > known2) {
            std::copy_n(earlier->h2.begin() + 2 * channels, size_t(same2) * channels,
                        h2.begin() + 2 * channels);
            known2 = same2;
        }
    }
    // The first layer must be finished before the second starts, because the second reads
    // first-layer rows up to two positions either side of its own. Each call fills in only the
    // rows from its known count on.
    convolve(embedded.data(), known1, n, embedWidth, conv1Layer, bn1Scale, bn1Bias, h1.data());
    convolve(h1.data(), known2, n, channels, conv2Layer, bn2Scale, bn2Bias, h2.data());

    Eigen::VectorXf features(66);
    // Averages each channel over the sequence's positions, leaving the padding out. The closing
    // marker guarantees that n is at least 1.
    features.head(channels) =
        ConstRowMap(h2.data() + 2 * channels, n, channels).colwise().sum().transpose() / float(n);
    features(64) = normalisedFeature(logProb, featMean[0], featStd[0]);
    features(65) = normalisedFeature(trigramScore, featMean[1], featStd[1]);

    ConstRowMap w1(fc1W.data(), 32, 66);
    Eigen::VectorXf hidden = w1 * features;
    // Adds the bias and applies ReLU; the output sum below has no activation, so a score may be
    // negative.
    for (int i = 0; i < 32; ++i)
        hidden(i) = std::max(0.0f, hidden(i) + fc1B[i]);
    float out = fc2B[0];
    for (int i = 0; i < 32; ++i)
        out += fc2W[i] * hidden(i);
    return out;
}

} // namespace vz
