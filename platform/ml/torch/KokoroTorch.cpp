/*
 * Runs the two halves of the Kokoro speech network on ATen and builds the payload folders they
 * load from. A configuration is parsed and checked first, because its widths decide the weights'
 * shapes and the size of the inputs. loadTorchModel recognises a folder by the first line of its
 * model.mil, takes the weights from a folded file or a checkpoint, and wraps the network in
 * FrontendModel or BackendModel. The frontend's predict turns token ids into per-frame features,
 * and the backend's turns those features into audio. buildKokoroPayload works the other way round:
 * it reads a checkpoint or an ONNX export with its voices, and writes the folders, markers and
 * voice packs. Every tensor path here runs under an InferenceMode guard, and the thread count is
 * set anew on each thread that predicts.
 */
#include "platform/ml/torch/KokoroTorch.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/MachineFacts.h"
#include "platform/ml/KokoroModelIO.h"
#include "platform/ml/torch/KokoroNetworks.h"
#include "platform/ml/torch/KokoroOnnxExport.h"
#include "platform/ml/torch/KokoroWeightsFile.h"
#include "platform/ml/torch/TensorBufferCache.h"
#include "platform/ml/torch/detail/ActivationChoice.h"
#include "platform/ml/torch/detail/TorchArchive.h"

#include <ATen/CPUGeneratorImpl.h>
#include <ATen/Parallel.h>
#include <c10/core/InferenceMode.h>

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <dlfcn.h>
#include <omp.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

namespace vz::ml::kokoro {

using at::Tensor;
using nlohmann::json;

// --- configuration --------------------------------------------------------------------------------------

namespace {

// A config value out of its range or of the wrong kind; `what` names the key.
struct ConfigError {
    QString what;
};

// JSON numbers are doubles or integers of any width: only integers within [low, high] are taken,
// so no width can overflow a shape or make the model's inventory take for ever to build.
int integerIn(const json& v, const char* key, int low, int high)
{
    // A float counts as an integer when it has no fraction, so 512.0 is taken and 512.5 is not.
    // The finiteness test comes first and drops infinities and NaN.
    const bool integral = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                                    std::floor(v.get<double>()) == v.get<double>());
    // The range is tested on the double, before any narrowing: 4294967297 is refused here, where a
    // cast to int first could have turned it into 1.
    const double value = integral ? v.get<double>() : 0.0;
    if (!integral || value < low || value > high)
        throw ConfigError{QStringLiteral("\"%1\" must be an integer from %2 to %3")
                              .arg(QLatin1String(key))
                              .arg(low)
                              .arg(high)};
    return int(value);
}

// The length is checked before any element is converted, so an oversized list costs nothing. An
// empty list is refused, and a bad element throws under the list's own key.
std::vector<int> integersIn(const json& v, const char* key, std::size_t maxLength, int low, int high)
{
    if (!v.is_array() || v.empty() || v.size() > maxLength)
        throw ConfigError{QStringLiteral("\"%1\" must be a list of 1 to %2 integers")
                              .arg(QLatin1String(key))
                              .arg(maxLength)};
    std::vector<int> out;
    for (const json& e : v)
        out.push_back(integerIn(e, key, low, high));
    return out;
}

// An absent key leaves `into` as it was, which is how the defaults survive. A key that is present
// must be valid, so an explicit null is an error. A value that is not an object counts as having
// no keys.
void read(const json& object, const char* key, int& into, int low, int high)
{
    if (object.is_object() && object.contains(key))
        into = integerIn(object.at(key), key, low, high);
}

// The list replaces the default as a whole, never element by element. The assignment comes after
// the conversion, so a throw leaves `into` untouched.
void read(const json& object, const char* key, std::vector<int>& into, std::size_t maxLength, int low,
          int high)
{
    if (object.is_object() && object.contains(key))
        into = integersIn(object.at(key), key, maxLength, low, high);
}

// Bounds of what a network of this family can have, well beyond the public model's widths.
constexpr int maxWidth = 8192, maxLayers = 48, maxKernel = 63, maxStages = 4, maxBlocks = 8;

} // namespace

// Checks what the range of a single key can't show: how the values fit together. It returns the
// configuration unchanged or the first rule it breaks. The order matters, since later checks
// divide, shift and index on the strength of earlier ones.
Result<KokoroConfig, ModelError> validateKokoroConfig(KokoroConfig c)
{
    const auto bad = [](const char* what) {
        return fail(ModelError{QStringLiteral("Kokoro config.json: ") + QString::fromUtf8(what)});
    };
    // Positivity comes first because albertHeads is a divisor further down, and a zero there would
    // be a division by zero.
    for (int v :
         {c.nToken, c.hiddenDim, c.styleDim, c.nLayer, c.maxDur, c.textKernelSize, c.albertHidden,
          c.albertHeads, c.albertIntermediate, c.albertPositions, c.albertLayers, c.albertEmbedding,
          c.decoderWidth, c.asrResWidth, c.upsampleInitialChannel, c.istftNFFT, c.istftHop, c.maxFrames})
        if (v <= 0)
            return bad("every width and count must be positive");
    for (int v : {c.nToken, c.hiddenDim, c.styleDim, c.maxDur, c.albertHidden, c.albertIntermediate,
                  c.albertPositions, c.albertEmbedding, c.decoderWidth, c.asrResWidth,
                  c.upsampleInitialChannel, c.istftNFFT, c.istftHop})
        if (v > maxWidth)
            return bad("a width is larger than any network of this kind has");
    if (c.nLayer > maxLayers || c.albertLayers > maxLayers || c.albertHeads > maxLayers ||
        c.textKernelSize > maxKernel)
        return bad("a layer count or kernel is larger than any network of this kind has");
    // For example, an ALBERT width of 768 with 12 heads gives 64 per head and passes, while 10
    // heads leave a remainder of 8 and are refused. An even gen_istft_n_fft of N has N / 2 + 1
    // frequency bins, and two values for each make the N + 2 rows that the backend expects of the
    // source spectrum.
    if (c.hiddenDim % 2 || c.albertHidden % c.albertHeads || c.istftNFFT % 2 || c.textKernelSize % 2 == 0)
        return bad(
            "hidden_dim and gen_istft_n_fft must be even, text_encoder_kernel_size odd, and the ALBERT width "
            "a multiple of its heads");
    // The shift halves the initial channels once per rate, and at least one channel must be left:
    // 512 with 2 rates ends at 128, but 8 with 4 rates ends at 0 and is refused. The size test
    // stands before it, so the shift is at most maxStages. Equal list lengths are also what lets
    // the loop below index both lists with one counter.
    if (c.upsampleRates.empty() || c.upsampleRates.size() > std::size_t(maxStages) ||
        c.upsampleRates.size() != c.upsampleKernelSizes.size() ||
        (c.upsampleInitialChannel >> c.upsampleRates.size()) < 1 || c.upsampleInitialChannel % 2 != 0)
        return bad("upsample_rates and upsample_kernel_sizes must match the upsampling channels");
    // An even difference can be split equally between the two ends of a transposed convolution,
    // which then multiplies the length by exactly its rate. With rate 10 and kernel 20, 5 are cut
    // at each end, and n inputs give (n − 1) · 10 + 20 − 10 = 10n outputs.
    for (std::size_t i = 0; i < c.upsampleRates.size(); ++i)
        if (c.upsampleRates[i] <= 0 || c.upsampleRates[i] > maxKernel ||
            c.upsampleKernelSizes[i] > maxKernel || c.upsampleKernelSizes[i] < c.upsampleRates[i] ||
            (c.upsampleKernelSizes[i] - c.upsampleRates[i]) % 2)
            return bad("each upsample kernel must exceed its rate by an even amount");
    if (c.resblockKernelSizes.empty() || c.resblockKernelSizes.size() > std::size_t(maxBlocks) ||
        c.resblockKernelSizes.size() != c.resblockDilations.size())
        return bad("resblock_kernel_sizes and resblock_dilation_sizes must match");
    // Each kernel has its own list of dilations at the same index. The lists may differ in length,
    // but none may be empty or longer than maxBlocks.
    for (std::size_t i = 0; i < c.resblockKernelSizes.size(); ++i) {
        if (c.resblockKernelSizes[i] <= 0 || c.resblockKernelSizes[i] > maxKernel ||
            c.resblockKernelSizes[i] % 2 == 0 || c.resblockDilations[i].empty() ||
            c.resblockDilations[i].size() > std::size_t(maxBlocks))
            return bad("resblock kernels must be odd, each with dilations");
        for (int d : c.resblockDilations[i])
            if (d <= 0 || d > maxKernel)
                return bad("resblock dilations must be positive and small");
    }
    // Every sample of the longest utterance must be countable in the 32-bit audio length.
    if (double(c.samplesPerFrame()) * double(c.maxFrames) > double(INT32_MAX))
        return bad("max_frames times the samples per frame exceeds the longest audio");
    return c;
}

// Starts from the defaults of KokoroConfig, overwrites the keys that the text gives, and then
// validates the whole. Unknown keys are ignored. Failures come back as a ModelError; the
// exceptions used inside don't leave the function.
Result<KokoroConfig, ModelError> parseKokoroConfig(const QByteArray& text)
{
    KokoroConfig c;
    try {
        // Malformed or empty text makes the parser throw, and the last handler below turns that
        // into an error.
        const json j = json::parse(text.constData(), text.constData() + text.size());
        if (!j.is_object())
            return fail(ModelError{QStringLiteral("Kokoro config.json is not a JSON object")});
        read(j, "n_token", c.nToken, 1, maxWidth);
        read(j, "hidden_dim", c.hiddenDim, 1, maxWidth);
        read(j, "style_dim", c.styleDim, 1, maxWidth);
        read(j, "n_layer", c.nLayer, 1, maxLayers);
        read(j, "max_dur", c.maxDur, 1, maxWidth);
        read(j, "text_encoder_kernel_size", c.textKernelSize, 1, maxKernel);
        read(j, "decoder_width", c.decoderWidth, 1, maxWidth);
        read(j, "asr_res_width", c.asrResWidth, 1, maxWidth);
        // The highest value is 1048576 frames. It passes here whatever the upsampling is, and
        // validation then weighs it against the samples per frame: at 2048 samples the product is
        // 2147483648, one more than the audio length can hold.
        read(j, "max_frames", c.maxFrames, 1, 1 << 20);
        if (j.contains("plbert")) {
            const json& p = j.at("plbert");
            read(p, "hidden_size", c.albertHidden, 1, maxWidth);
            read(p, "num_attention_heads", c.albertHeads, 1, maxLayers);
            read(p, "intermediate_size", c.albertIntermediate, 1, maxWidth);
            read(p, "max_position_embeddings", c.albertPositions, 1, maxWidth);
            read(p, "num_hidden_layers", c.albertLayers, 1, maxLayers);
            read(p, "embedding_size", c.albertEmbedding, 1, maxWidth);
        }
        if (j.contains("istftnet")) {
            const json& s = j.at("istftnet");
            read(s, "upsample_rates", c.upsampleRates, maxStages, 1, maxKernel);
            read(s, "upsample_kernel_sizes", c.upsampleKernelSizes, maxStages, 1, maxKernel);
            read(s, "upsample_initial_channel", c.upsampleInitialChannel, 1, maxWidth);
            read(s, "resblock_kernel_sizes", c.resblockKernelSizes, maxBlocks, 1, maxKernel);
            // A list of lists fits neither overload of read, so its outer level is checked here
            // and each inner list goes through integersIn.
            if (s.is_object() && s.contains("resblock_dilation_sizes")) {
                const json& d = s.at("resblock_dilation_sizes");
                if (!d.is_array() || d.empty() || d.size() > std::size_t(maxBlocks))
                    throw ConfigError{QStringLiteral("\"resblock_dilation_sizes\" must be a list of 1 to %1 "
                                                     "lists of integers")
                                          .arg(maxBlocks)};
                // Without this the given lists would be appended after the default ones, and their
                // count would no longer match the kernels. If an inner list then throws, the
                // half-filled configuration is dropped with the function.
                c.resblockDilations.clear();
                for (const json& list : d)
                    c.resblockDilations.push_back(
                        integersIn(list, "resblock_dilation_sizes", maxBlocks, 1, maxKernel));
            }
            read(s, "gen_istft_n_fft", c.istftNFFT, 2, maxWidth);
            read(s, "gen_istft_hop_size", c.istftHop, 1, maxWidth);
        }
    } catch (const ConfigError& e) {
        // ConfigError doesn't derive from std::exception, so it needs its own handler; the one
        // below would let it escape to the caller.
        return fail(ModelError{QStringLiteral("Kokoro config.json: ") + e.what});
    } catch (const std::exception& e) {
        return fail(
            ModelError{QStringLiteral("Kokoro config.json is malformed: ") + QString::fromUtf8(e.what())});
    }
    // Validation also covers a mix of given and default values: a file that sets only
    // upsample_rates is checked against the default kernel sizes.
    return validateKokoroConfig(c);
}

int offeredCoreCount()
{
    return int(MachineFacts().offeredCoreCount());
}

// --- the runtime ----------------------------------------------------------------------------------------

namespace {

// Reads a file in one go and returns false if it can't be opened, measured or read to its full
// length. An empty file is a success with no bytes, so callers must check the content themselves.
// After a short read `bytes` has its full size but holds no usable data.
bool readWhole(const QString& path, std::vector<char>& bytes)
{
    // Opening at the end makes the first position the file's size; the stream has to go back to 0
    // before the read.
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamsize size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(std::size_t(size));
    in.seekg(0);
    return bool(in.read(bytes.data(), size));
}

// An absent input and an invalid array both give null, so callers need one test. The pointer leads
// into the map and holds only while `inputs` does.
const MLMultiArray* findInput(const FeatureMap& inputs, const char* name)
{
    const auto it = inputs.find(QString::fromLatin1(name));
    return it == inputs.end() || !it->second.isValid() ? nullptr : &it->second;
}

ModelError inputError(const char* part, const char* name, const QString& what)
{
    return ModelError{
        QStringLiteral("Kokoro %1: input \"%2\" %3").arg(QLatin1String(part), QLatin1String(name), what)};
}

// Float tensor of an array's elements with the given shape (half and integer arrays converted).
Tensor floatTensor(const MLMultiArray& array, std::vector<std::int64_t> shape)
{
    // from_blob only borrows the array's memory. The clone gives the tensor its own copy, so it
    // may outlive the array. The shape's element count must not exceed the array's, or the clone
    // reads past its end.
    if (const float* f = array.float32Data())
        return at::from_blob(const_cast<float*>(f), shape, at::kFloat).clone();
    // Other element types are converted one by one in index order. The loop writes array.count()
    // values, so here the shape must hold at least that many.
    Tensor t = at::empty(shape, at::kFloat);
    float* out = t.data_ptr<float>();
    for (qint64 i = 0; i < array.count(); ++i)
        out[i] = float(array.value(i));
    return t;
}

// An input the network only reads, in the array's own memory when it holds float32 (the caller keeps
// it for the whole call): a long chunk's source spectrum is some 14 MB, which would otherwise exist
// twice through the backend's peak.
Tensor readOnlyFloats(const MLMultiArray& array, std::vector<std::int64_t> shape)
{
    // from_blob takes a mutable pointer, hence the cast. Nothing may write to this tensor in
    // place, as that would change the caller's input. The shape isn't compared with the array
    // either: BackendModel::predict checks the counts before it calls this.
    if (const float* f = array.float32Data())
        return at::from_blob(const_cast<float*>(f), shape, at::kFloat);
    return floatTensor(array, std::move(shape));
}

MLMultiArray toArray(const Tensor& tensor)
{
    // memcpy needs one dense row-major block, and a slice or a transposed tensor isn't one until
    // contiguous() has copied it. The array gets its own copy of the values, so it doesn't depend
    // on the tensor's memory afterwards.
    const Tensor t = tensor.to(at::kFloat).contiguous();
    MLMultiArray array(std::vector<qint64>(t.sizes().begin(), t.sizes().end()), ElementType::float32);
    std::memcpy(array.data(), t.data_ptr<float>(), std::size_t(t.numel()) * sizeof(float));
    return array;
}

// The intra-op thread count is kept per calling thread by OpenMP, and inference runs on the
// caller's thread, not the one that loaded the model. It is set in OpenMP alone: at::set_num_threads
// also makes the library's QNNPACK thread pool anew on every call (its threads spin on the cores offered
// before they sleep) and clears oneDNN's primitive cache, and once it has been called every thread that
// first enters a parallel loop calls it again. At a cold start that was some thirty spinning threads on
// four cores while the models loaded and ran their first synthesis; nothing here uses that pool.
// A thread's first parallel loop sets the count to the machine's cores, once in the library and once in
// the loops compiled into this module (each has its own flag): both run first, or ours would undo it.
void useThreads(int threads)
{
    at::internal::lazy_init_num_threads();
    // Asking for the count also runs the library's own first-time setup, so this call has to stay
    // ahead of omp_set_num_threads even if the comparison seems dispensable.
    if (at::get_num_threads() != threads)
        omp_set_num_threads(threads);
}

// The half that goes from text to features. Its asr, f0Pred, nPred and har outputs have the names
// that BackendModel reads as inputs. The configuration, network and thread count are fixed at
// construction, and predict leaves them unchanged.
class FrontendModel final : public detail::ModelBackend {
public:
    FrontendModel(KokoroConfig config, KokoroFrontendNet net, int threads)
        : m_config(std::move(config)), m_net(std::move(net)), m_threads(threads)
    {
    }

    // Its audio is the network's: the engine sets its level.
    bool hasFixedAudioLevel() const override { return false; }

    // All inputs are checked before the first tensor is made, and the first one that fails is
    // named in the error. The random state belongs to the call alone, so a result doesn't depend
    // on earlier calls.
    Result<FeatureMap, ModelError> predict(const FeatureMap& inputs) const override
    {
        const KokoroConfig& c = m_config;
        const MLMultiArray* ids = findInput(inputs, io::inputIds);
        if (!ids || !ids->int32Data())
            return fail(inputError("frontend", io::inputIds, QStringLiteral("must be 32-bit integers")));
        // The number of tokens is limited by albertPositions, the length of the position table in
        // the configuration. An empty sequence is refused too, as it would give tensors with no
        // elements.
        const qint64 n = ids->count();
        if (n < 1 || n > c.albertPositions)
            return fail(inputError(
                "frontend", io::inputIds,
                QStringLiteral("holds %1 tokens; 1 to %2 are accepted").arg(n).arg(c.albertPositions)));
        // The ids are widened to 64 bits because the tensor made from them is of type kLong. Each
        // is checked against the vocabulary on the way, so an id of nToken or more ends the call
        // before the network sees it.
        std::vector<std::int64_t> idValues(static_cast<std::size_t>(n));
        for (qint64 i = 0; i < n; ++i) {
            const std::int32_t id = ids->int32Data()[i];
            if (id < 0 || id >= c.nToken)
                return fail(inputError("frontend", io::inputIds,
                                       QStringLiteral("holds the unknown token id %1").arg(id)));
            idValues[std::size_t(i)] = id;
        }
        const MLMultiArray* style = findInput(inputs, io::refS);
        if (!style || style->count() < c.styleLength())
            return fail(
                inputError("frontend", io::refS, QStringLiteral("needs %1 values").arg(c.styleLength())));
        const MLMultiArray* speedArray = findInput(inputs, io::speed);
        // A missing or empty speed becomes 0 and fails the next test like any other value that
        // isn't positive. That test is written as a negation so that NaN, which compares false
        // with everything, fails it as well.
        const double speed = speedArray && speedArray->count() >= 1 ? speedArray->value(0) : 0.0;
        if (!(speed > 0.0) || !std::isfinite(speed))
            return fail(inputError("frontend", io::speed, QStringLiteral("must be a positive number")));
        const MLMultiArray* phases = findInput(inputs, io::randomPhases);
        if (!phases || phases->count() != io::phaseCount)
            return fail(inputError("frontend", io::randomPhases, QStringLiteral("needs 9 values")));
        // The excitation noise is seeded from the phases: the same inputs give the same audio, and
        // the engine's fresh phases give fresh noise.
        std::uint64_t seed = 1469598103934665603ull;
        // Each phase is narrowed to float, and its bit pattern is mixed in by XOR and a
        // multiplication that wraps modulo 2^64. The order of the phases therefore counts, and 0.0
        // and −0.0 differ. The multiplier is odd, which makes each step reversible: two sets that
        // differ in just one phase can't end at the same seed.
        for (qint64 i = 0; i < io::phaseCount; ++i) {
            const float v = float(phases->value(i));
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            seed = (seed ^ bits) * 1099511628211ull;
        }

        useThreads(m_threads);
        // The mode is kept per thread and ends with the scope, so the guard held while loading
        // doesn't cover this call.
        c10::InferenceMode guard;
        // The style may be longer than needed. It is copied whole as one row, and only the first
        // styleLength() values are kept.
        const Tensor styleTensor = floatTensor(*style, {1, style->count()}).slice(1, 0, c.styleLength());
        const Tensor idTensor = at::from_blob(idValues.data(), {n}, at::kLong).clone();
        // A new generator for each call keeps the noise a function of the seed alone; a shared one
        // would make it depend on how many calls came before.
        auto result = m_net.run(idTensor, styleTensor, speed, at::make_generator<at::CPUGeneratorImpl>(seed));
        if (!result)
            return fail(result.error());
        FeatureMap out;
        // One duration per token, in the order of the input ids.
        out[QString::fromLatin1(io::predDurClamped)] = toArray(result->durations.view({1, n}));
        // The length is capped at the largest 32-bit value rather than wrapping to a negative one.
        // At 600 samples per frame, for example, 100 frames are reported as 60000 samples.
        out[QString::fromLatin1(io::audioLengthSamples)] = MLMultiArray::fromInt32(
            {1}, {std::int32_t(std::min<long long>(result->frames * c.samplesPerFrame(), INT32_MAX))});
        out[QString::fromLatin1(io::asr)] = toArray(result->asr);
        out[QString::fromLatin1(io::f0Pred)] = toArray(result->f0);
        out[QString::fromLatin1(io::nPred)] = toArray(result->n);
        out[QString::fromLatin1(io::har)] = toArray(result->har);
        return out;
    }

private:
    KokoroConfig m_config;
    KokoroFrontendNet m_net;
    int m_threads;
    // Held as long as the model, so that buffers can be reused across its predict calls.
    std::shared_ptr<void> m_buffers = tensorBufferLease();
};

// The half that goes from features to audio. It takes the number of frames from "asr" and holds
// the other inputs to it. Unlike the frontend it carries state between calls: the record in
// m_activations of how long earlier runs took.
class BackendModel final : public detail::ModelBackend {
public:
    BackendModel(KokoroConfig config, KokoroBackendNet net, int threads)
        : m_config(std::move(config)), m_net(std::move(net)), m_threads(threads)
    {
    }

    // Its audio is the network's: the engine sets its level.
    bool hasFixedAudioLevel() const override { return false; }

    // The count checks are a precondition of what follows. readOnlyFloats lays the expected shape
    // over the caller's memory, so an array shorter than its shape would be read past its end.
    Result<FeatureMap, ModelError> predict(const FeatureMap& inputs) const override
    {
        const KokoroConfig& c = m_config;
        const MLMultiArray* asr = findInput(inputs, io::asr);
        // At least one whole frame is needed. With a hiddenDim of 512, 102400 values are 200
        // frames, while 102500 leave a remainder and are refused.
        if (!asr || asr->count() < c.hiddenDim || asr->count() % c.hiddenDim)
            return fail(inputError("backend", io::asr,
                                   QStringLiteral("must hold %1 values per frame").arg(c.hiddenDim)));
        const qint64 frames = asr->count() / c.hiddenDim;
        if (frames > c.maxFrames)
            return fail(inputError(
                "backend", io::asr,
                QStringLiteral("spans %1 frames, more than the limit of %2").arg(frames).arg(c.maxFrames)));
        // The source spectrum has one column per hop and one more for the end. With 200 frames of
        // 600 samples and a hop of 5 that is 200 · 600 / 5 + 1 = 24001 columns; with an FFT size
        // of 20, "har" must then hold 22 · 24001 = 528022 values.
        const qint64 sourceFrames = frames * c.samplesPerFrame() / c.istftHop + 1;
        struct Want {
            const char* name;
            qint64 count;
        };
        // A count of −1 means "at least styleDim values" instead of an exact number, because the
        // style is cut to size below. Pitch and energy have two values per frame of "asr", so 200
        // frames need 400 of each.
        for (const Want& w : {Want{io::f0Pred, 2 * frames}, Want{io::nPred, 2 * frames},
                              Want{io::har, (c.istftNFFT + 2) * sourceFrames}, Want{io::sContent, -1}}) {
            const MLMultiArray* a = findInput(inputs, w.name);
            if (!a || (w.count >= 0 && a->count() != w.count) || (w.count < 0 && a->count() < c.styleDim))
                return fail(inputError(
                    "backend", w.name,
                    QStringLiteral("is missing or does not match %1 frames of \"asr\"").arg(frames)));
        }
        useThreads(m_threads);
        c10::InferenceMode guard;
        // The lookups can be dereferenced without a test here, since the loop above has already
        // found each of these inputs.
        const Tensor style =
            floatTensor(*findInput(inputs, io::sContent), {1, findInput(inputs, io::sContent)->count()})
                .slice(1, 0, c.styleDim);
        // The choice made here goes into the run and then back to record() with the same frame
        // count and the seconds taken. The two calls must stay paired, as a time recorded under
        // another choice would distort later ones.
        const Activations storage = m_activations.next(frames);
        // A steady clock isn't moved by changes to the system time. Copying the style and the
        // audio lies outside the measured span.
        const auto start = std::chrono::steady_clock::now();
        auto audio = m_net.run(
            readOnlyFloats(*asr, {1, c.hiddenDim, frames}),
            readOnlyFloats(*findInput(inputs, io::f0Pred), {1, 2 * frames}),
            readOnlyFloats(*findInput(inputs, io::nPred), {1, 2 * frames}),
            readOnlyFloats(*findInput(inputs, io::har), {1, c.istftNFFT + 2, sourceFrames}), style, storage);
        if (!audio)
            return fail(audio.error());
        // A failed run has already returned, so only complete runs are timed.
        m_activations.record(storage, frames,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        FeatureMap out;
        out[QString::fromLatin1(io::audio)] = toArray(audio.value());
        return out;
    }

private:
    KokoroConfig m_config;
    KokoroBackendNet m_net;
    int m_threads;
    // Mutable because predict is const and yet has to record its timings.
    mutable ActivationChoice m_activations;
    std::shared_ptr<void> m_buffers = tensorBufferLease();
};

// There are three outcomes. An empty optional means that the folder isn't for this runtime, an
// error means that it is but can't be loaded, and otherwise the model is returned. Once the marker
// has matched, every problem must be reported as an error, or the folder would pass as belonging
// to another runtime.
std::optional<Result<std::shared_ptr<const detail::ModelBackend>, ModelError>>
loadTorchModel(const QString& folder, const QByteArray& modelMil, const ModelConfiguration& configuration)
{
    // Only the first line counts, with its white space collapsed. value() yields an empty array
    // for a word that isn't there, so an empty file or a marker without a part needs no length
    // check.
    const QList<QByteArray> words = modelMil.split('\n').value(0).simplified().split(' ');
    if (words.value(0) != torchModelMarker)
        return std::nullopt;
    const QByteArray partName = words.value(1);
    if (partName != "frontend" && partName != "backend")
        return fail(ModelError{QStringLiteral("model.mil in ") + folder +
                               QStringLiteral(" names neither the Kokoro frontend nor the backend")});
    const Part part = partName == "frontend" ? Part::frontend : Part::backend;
    const QDir dir(folder);

    // Without a config.json the default widths stay. A file that exists but can't be opened is an
    // error, because falling back to the defaults could give shapes that don't fit the weights.
    KokoroConfig config;
    QFile configFile(dir.filePath(QString::fromLatin1(configFileName)));
    if (configFile.exists()) {
        if (!configFile.open(QIODevice::ReadOnly))
            return fail(ModelError{QStringLiteral("Kokoro config.json is unreadable in ") + folder});
        auto parsed = parseKokoroConfig(configFile.readAll());
        if (!parsed)
            return fail(parsed.error());
        config = parsed.value();
    }

    // The caller's setting wins, then the environment variable, then the cores offered. An unset
    // or non-numeric variable reads as 0 and falls through to the next.
    int threads = configuration.threadCount;
    if (threads <= 0)
        threads = qEnvironmentVariableIntValue("VEVOZOZU_KOKORO_THREADS");
    if (threads <= 0)
        threads = offeredCoreCount();
    useThreads(threads);

    c10::InferenceMode guard;
    const std::shared_ptr<void> buffers = tensorBufferLease(); // reuse while converting a checkpoint
    Weights weights;
    const QString mappedPath = dir.filePath(QString::fromLatin1(mappedWeightsFileName));
    // The folded file, which writeModelFolders produces, takes precedence over a checkpoint. If it
    // exists but can't be read, loading fails; the checkpoint beside it isn't tried.
    if (QFileInfo::exists(mappedPath)) {
        auto mapped = readWeightsFile(mappedPath, config, part);
        if (!mapped)
            return fail(mapped.error());
        weights = std::move(mapped.value());
    } else {
        const QString weightsPath = dir.filePath(QString::fromLatin1(weightsFileName));
        std::vector<char> bytes;
        if (!readWhole(weightsPath, bytes))
            return fail(
                ModelError{QStringLiteral("Kokoro weights are missing or unreadable: ") + weightsPath});
        auto checkpoint = readCheckpoint(bytes, config, part, weightsPath);
        if (!checkpoint)
            return fail(checkpoint.error());
        // Swapping with an empty vector gives the file's memory back at once, which clear()
        // wouldn't do, so it doesn't add to the peak while the weights are folded. From here on
        // the checkpoint must not refer to these bytes.
        std::vector<char>().swap(bytes);
        weights = foldWeights(checkpoint.value(), config, part);
    }
    // Building the network can throw, for instance from ATen. Such messages may carry a backtrace
    // on the lines after the first, so only the first line is kept.
    try {
        if (part == Part::frontend)
            return std::shared_ptr<const detail::ModelBackend>(
                std::make_shared<FrontendModel>(config, KokoroFrontendNet(config, weights), threads));
        return std::shared_ptr<const detail::ModelBackend>(
            std::make_shared<BackendModel>(config, KokoroBackendNet(config, weights), threads));
    } catch (const std::exception& e) {
        return fail(ModelError{QStringLiteral("Kokoro weights could not be prepared: ") +
                               QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0)});
    }
}

// Settings for the whole process, made once by the program that runs the networks.
void tuneProcess()
{
    installTensorBufferCache();
    // OpenBLAS keeps its own spinning thread pool beside OpenMP's, and at::set_num_threads does not
    // reach it. The matrix products here are small (the convolutions run on oneDNN): one thread.
    using SetThreads = void (*)(int);
    // The function is looked up at run time, so this module needs no link to OpenBLAS. When the
    // library isn't in the process the lookup gives null and there is nothing to set.
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads")))
        set(1);
}

} // namespace

// The loader is handed out only after the process has been tuned. Threads that arrive together
// wait for the one doing it, so none can load a model through this function with the settings half
// made.
detail::RuntimeLoader kokoroTorchRuntime()
{
    static std::once_flag tuned;
    std::call_once(tuned, tuneProcess);
    return &loadTorchModel;
}

void installKokoroTorchRuntime()
{
    detail::registerRuntime(QString::fromLatin1(torchRuntimeName), kokoroTorchRuntime());
}

// --- the payload step -----------------------------------------------------------------------------------

namespace {

ModelError payloadError(const QString& what)
{
    return ModelError{QStringLiteral("Kokoro payload: ") + what};
}

bool writeJson(const QString& path, const json& value, QString* error)
{
    return writeFileAtomically(path, QByteArray::fromStdString(value.dump(2) + "\n"), error);
}

// One voice file as the payload's pack: its 510 rows of `d` floats, each under its row number.
Result<QByteArray, ModelError> readVoicePack(const QString& path, bool checkpointLayout, std::int64_t d)
{
    // The row count is fixed by the format: a file with more or fewer rows is refused, not cut or
    // padded.
    const std::int64_t rowCount = 510;
    const QString wrongShape = QStringLiteral(" is not a float32 tensor of shape [510, 1, %1]").arg(d);
    std::vector<char> voiceBytes;
    if (!readWhole(path, voiceBytes))
        return fail(payloadError(QStringLiteral("cannot read ") + path));
    Tensor t;
    if (checkpointLayout) {
        const TorchArchiveResult archive = readTorchArchive(voiceBytes);
        if (!archive.error.empty())
            return fail(payloadError(path + QStringLiteral(" could not be read: ") +
                                     QString::fromStdString(archive.error)));
        // If the archive's root isn't a tensor, an undefined one takes its place. defined() must
        // therefore be tested first, before the type and the sizes are asked for.
        t = archive.root.tensor() ? *archive.root.tensor() : Tensor();
        if (!t.defined() || t.scalar_type() != at::kFloat || t.dim() != 3 || t.size(0) != rowCount ||
            t.size(1) != 1 || t.size(2) != d)
            return fail(payloadError(path + wrongShape));
    } else {
        // The raw floats have no header, so the size is the only check on their shape. With d =
        // 256 it must be exactly 510 · 256 · 4 = 522240 bytes.
        if (voiceBytes.size() != std::size_t(rowCount * d) * sizeof(float))
            return fail(payloadError(path + wrongShape +
                                     QStringLiteral(" (%1 bytes, %2 expected)")
                                         .arg(voiceBytes.size())
                                         .arg(rowCount * d * qint64(sizeof(float)))));
        t = at::empty({rowCount, 1, d}, at::kFloat);
        // Reads each float as little-endian whatever the host's byte order, and without needing
        // the bytes to be aligned.
        for (std::int64_t i = 0; i < rowCount * d; ++i)
            t.data_ptr<float>()[i] = qFromLittleEndian<float>(voiceBytes.data() + i * 4);
    }
    // A stored tensor may have strides that aren't dense, but the loop below finds a value at r ·
    // d + k, which holds only for a contiguous one.
    t = t.contiguous();
    const float* rows = t.data_ptr<float>();
    QByteArray pack;
    const auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        pack.append(b, 2);
    };
    // The pack opens with the row count and the width as 16-bit numbers, and each row is its
    // 16-bit number followed by d floats. With d = 256 that makes 4 + 510 · (2 + 1024) = 523264
    // bytes.
    put16(quint16(rowCount));
    put16(quint16(d));
    for (std::int64_t r = 0; r < rowCount; ++r) {
        put16(quint16(r));
        for (std::int64_t k = 0; k < d; ++k) {
            char b[4];
            qToLittleEndian(rows[r * d + k], b);
            pack.append(b, 4);
        }
    }
    return pack;
}

// The checkpoint config's "vocab" mapping, every id inside the model's vocabulary.
Result<json, ModelError> checkpointVocabulary(const QByteArray& configText, const KokoroConfig& config)
{
    // The text is parsed a second time because KokoroConfig doesn't keep the symbols. Id 0 is
    // refused along with negative ones, so with an nToken of 178 the ids run from 1 to 177. One
    // bad id rejects the whole mapping.
    json vocab = json::object();
    try {
        const json j = json::parse(configText.constData(), configText.constData() + configText.size());
        if (!j.contains("vocab") || !j.at("vocab").is_object() || j.at("vocab").empty())
            return fail(payloadError(QStringLiteral("config.json has no \"vocab\" mapping")));
        for (const auto& [symbol, id] : j.at("vocab").items()) {
            if (!id.is_number_integer() || id.get<long long>() <= 0 || id.get<long long>() >= config.nToken)
                return fail(payloadError(QStringLiteral("config.json maps a symbol to an id outside 1…%1")
                                             .arg(config.nToken - 1)));
            vocab[symbol] = id;
        }
    } catch (const std::exception& e) {
        return fail(payloadError(QStringLiteral("config.json is malformed: ") + QString::fromUtf8(e.what())));
    }
    return vocab;
}

// The frontend's and the backend's folders made anew: their folded weights, the config and the marker.
bool writeModelFolders(const QDir& payload, const Weights& weights, const KokoroConfig& config,
                       const QByteArray& configText, QString* error)
{
    for (const auto& [folderName, part] : {std::pair{"kokoro_frontend.mlmodelc", Part::frontend},
                                           std::pair{"kokoro_backend.mlmodelc", Part::backend}}) {
        const QString folder = payload.filePath(QString::fromLatin1(folderName));
        // Removing the folder first keeps files of an earlier payload from mixing with the new
        // ones. An old config.json would matter most, as loadTorchModel reads it whenever it
        // exists, even if this build writes none.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("cannot create ") + folder;
            return false;
        }
        // The weights arrive for the whole model, and foldWeights picks those of the part. They
        // come either from a checkpoint or already folded from the export, so it has to accept
        // both forms.
        const QByteArray mapped = writeWeightsFile(foldWeights(weights, config, part));
        const QByteArray mil =
            QByteArray(torchModelMarker) + (part == Part::frontend ? " frontend\n" : " backend\n");
        // The chain stops at the first failure and writes model.mil last. A folder whose writing
        // broke off earlier thus has no marker, and the loader doesn't take it for a finished
        // model. With no configuration text no file is written, and loading uses the same defaults
        // as this build did.
        if (!writeFileAtomically(QDir(folder).filePath(QString::fromLatin1(mappedWeightsFileName)), mapped,
                                 error) ||
            (!configText.isEmpty() &&
             !writeFileAtomically(QDir(folder).filePath(QString::fromLatin1(configFileName)), configText,
                                  error)) ||
            !writeFileAtomically(QDir(folder).filePath(QStringLiteral("model.mil")), mil, error))
            return false;
    }
    return true;
}

} // namespace

// Reads and checks every source before it touches the payload folder, so a bad voice or an
// incomplete checkpoint leaves the existing payload as it was. If neither the checkpoint nor the
// export is there, the checkpoint's layout is assumed and the errors ask for its files. On success
// it returns the names of the voices in file-name order.
Result<QStringList, ModelError> buildKokoroPayload(const QString& weightsFolder, const QString& payloadFolder)
{
    const QDir source(weightsFolder);
    const QString checkpointPath = source.filePath(QStringLiteral("kokoro-v1_0.pth"));
    const QString exportPath = source.filePath(QStringLiteral("onnx/model.onnx"));
    // The published checkpoint where it is there, else the ONNX export.
    const bool checkpointLayout = QFileInfo::exists(checkpointPath) || !QFileInfo::exists(exportPath);
    c10::InferenceMode guard;

    // The checkpoint's config.json gives the widths and the vocabulary; the export's, where there is one,
    // only widths (absent keys keep the public model's), and its tokenizer.json the vocabulary.
    KokoroConfig config;
    // Stays empty when there is no config.json, which tells writeModelFolders to leave the file
    // out.
    QByteArray configText;
    QFile configFile(source.filePath(QString::fromLatin1(configFileName)));
    if (configFile.open(QIODevice::ReadOnly)) {
        configText = configFile.readAll();
        auto parsed = parseKokoroConfig(configText);
        if (!parsed)
            return fail(parsed.error());
        config = parsed.value();
    } else if (checkpointLayout) {
        return fail(payloadError(QStringLiteral("config.json is missing from ") + weightsFolder));
    }
    json vocab = json::object();
    Weights weights;
    if (checkpointLayout) {
        // The vocabulary is checked before the weights are read, so a faulty one is reported
        // without loading the large file.
        auto symbols = checkpointVocabulary(configText, config);
        if (!symbols)
            return fail(symbols.error());
        vocab = std::move(symbols).value();
        std::vector<char> bytes;
        if (!readWhole(checkpointPath, bytes))
            return fail(
                payloadError(QStringLiteral("kokoro-v1_0.pth is missing or unreadable in ") + weightsFolder));
        auto read = readCheckpoint(bytes, config, Part::all, checkpointPath);
        if (!read)
            return fail(read.error());
        weights = std::move(read.value());
    } else {
        QFile tokenizer(source.filePath(QStringLiteral("tokenizer.json")));
        if (!tokenizer.open(QIODevice::ReadOnly))
            return fail(payloadError(QStringLiteral("tokenizer.json is missing from ") + weightsFolder));
        auto symbols = readTokenizerVocabulary(tokenizer.readAll(), config);
        if (!symbols)
            return fail(symbols.error());
        for (const auto& [symbol, id] : symbols.value())
            vocab[symbol] = id;
        // The mapping lasts only as long as this QFile, which goes at the end of the block, while
        // the weights live on. What readOnnxExport returns must therefore own its data. Mapping
        // also avoids holding the whole file in a buffer beside the tensors made from it.
        QFile model(exportPath);
        const uchar* mapped = model.open(QIODevice::ReadOnly) ? model.map(0, model.size()) : nullptr;
        if (!mapped)
            return fail(payloadError(QStringLiteral("onnx/model.onnx is unreadable in ") + weightsFolder));
        auto read = readOnnxExport({reinterpret_cast<const char*>(mapped), std::size_t(model.size())}, config,
                                   exportPath);
        if (!read)
            return fail(read.error());
        weights = std::move(read.value());
    }

    // Voices: [510, 1, 256] float32 each (a torch tensor in the checkpoint's layout, the raw little-endian
    // floats in the export's), row r for r ≥ 1 under key r, row 0 as the generic vector.
    const QString voicePattern = checkpointLayout ? QStringLiteral("*.pt") : QStringLiteral("*.bin");
    // Sorting by name makes the catalogue and the returned list come out the same on every file
    // system.
    const QStringList voiceFiles =
        QDir(source.filePath(QStringLiteral("voices"))).entryList({voicePattern}, QDir::Files, QDir::Name);
    if (voiceFiles.isEmpty())
        return fail(payloadError(QStringLiteral("no voices/") + voicePattern + QStringLiteral(" in ") +
                                 weightsFolder));
    // The packs are kept in memory until the last voice has been read, since writing each one at
    // once would alter the payload before all were known to be good.
    std::vector<std::pair<QString, QByteArray>> packs;
    for (const QString& file : voiceFiles) {
        const QString path = source.filePath(QStringLiteral("voices/") + file);
        auto pack = readVoicePack(path, checkpointLayout, config.styleLength());
        if (!pack)
            return fail(pack.error());
        // Only the last suffix is dropped, so "a.b.pt" becomes the voice "a.b".
        packs.emplace_back(QFileInfo(file).completeBaseName(), std::move(pack).value());
    }

    // Everything checked: now the payload is rewritten.
    const QDir payload(payloadFolder);
    QString error;
    if (!writeModelFolders(payload, weights, config, configText, &error))
        return fail(payloadError(error));
    const QDir voices(payload.filePath(QStringLiteral("voices")));
    QDir().mkpath(voices.path());
    // Voices that are no longer in the source would otherwise stay beside the new ones. Only these
    // two kinds of file are removed.
    for (const QString& old :
         voices.entryList({QStringLiteral("*.bin"), QStringLiteral("*.json")}, QDir::Files))
        QFile::remove(voices.filePath(old));
    // Each inner pair starts with a string, so the JSON library builds an object from the list and
    // not an array of arrays.
    json catalogue{{"schemaVersion", 1}, {"runtimeVersion", "0.11.2"}, {"voices", json::array()}};
    QStringList names;
    for (const auto& [name, pack] : packs) {
        if (!writeFileAtomically(voices.filePath(name + QStringLiteral(".bin")), pack, &error))
            return fail(payloadError(error));
        catalogue["voices"].push_back({{"voiceID", name.toStdString()},
                                       {"assetRelativePath", "voices/" + name.toStdString() + ".bin"}});
        names << name;
    }
    // Both files are written after the packs, so a new catalogue lists only voices whose files are
    // already in place.
    if (!writeJson(payload.filePath(QStringLiteral("voice-catalog.json")), catalogue, &error) ||
        !writeJson(payload.filePath(QStringLiteral("vocab_index.json")), json{{"vocab", vocab}}, &error))
        return fail(payloadError(error));
    return names;
}

} // namespace vz::ml::kokoro
