/*
 * Turns a checkpoint's tensors into one part's weights file and reads that file back as tensors
 * that point into its mapping. foldedShapes settles which keys and shapes a part has, and both
 * directions go through it: foldWeights builds exactly those tensors for writeWeightsFile to
 * serialise, and readWeightsFile accepts exactly that set. Reading goes from cheap to costly:
 * sizes and magic first, then the index, then paging the data in, and last the check of each
 * tensor as it is wrapped.
 */
#include "platform/ml/torch/KokoroWeightsFile.h"

#include <ATen/Parallel.h>
#include <nlohmann/json.hpp>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include <sys/mman.h>

namespace vz::ml::kokoro {

using at::Tensor;
using nlohmann::json;

namespace {

constexpr char magic[8] = {'V', 'Z', 'K', 'O', 'K', 'O', 'W', '1'};
// Applies both to the start of the data and to each tensor's offset within it; readWeightsFile
// refuses an offset that is not a multiple, so writer and reader have to agree on it.
constexpr std::uint64_t alignment = 64;

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Rounds up to the next multiple and leaves exact ones alone: 0 stays 0, 64 stays 64, 65 becomes
// 128.
std::uint64_t alignUp(std::uint64_t n)
{
    return (n + alignment - 1) / alignment * alignment;
}

std::uint64_t readU64(const uchar* p)
{
    // Built from the highest byte down, so p needs no alignment and the result does not depend on
    // the host's byte order.
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// A non-negative JSON integer: nlohmann's get<> would wrap a negative one and truncate a fraction.
std::uint64_t unsignedField(const json& v, const char* what)
{
    // The parser stores 3.0 as a floating-point number, so that is refused along with -3 and 3.5.
    if (!v.is_number_unsigned())
        throw std::runtime_error(std::string(what) + " is not a non-negative integer");
    return v.get<std::uint64_t>();
}

// Reads every page of the mapping in now, on the loading threads, so the first inference does not
// stop on a page fault per weight page (a cold service once ran its first chunk at a third of its
// speed while they came in). The kernel is told first, so it reads ahead in large requests.
void prefault(const uchar* base, std::uint64_t size)
{
    madvise(const_cast<uchar*>(base), size, MADV_WILLNEED);
    constexpr std::int64_t page = 4096;
    // Rounded up so that a partly filled last page counts: 4097 bytes make 2 pages. The last read,
    // at (pages - 1) * 4096, still lies inside the mapping.
    const std::int64_t pages = std::int64_t((size + page - 1) / page);
    std::atomic<unsigned> sum{0};
    // The grain is 4096 pages, 16 MB, so a smaller file is read on the calling thread alone.
    at::parallel_for(0, pages, 4096, [&](std::int64_t begin, std::int64_t end) {
        // The volatile reads are what matters, since the compiler may not drop them; the sum is
        // used nowhere else and may wrap freely. Reading rather than writing keeps the pages of
        // the private mapping uncopied.
        unsigned s = 0;
        for (std::int64_t p = begin; p < end; ++p)
            s += *reinterpret_cast<const volatile uchar*>(base + p * page);
        sum += s;
    });
}

void appendU64(QByteArray& out, std::uint64_t v)
{
    // Low byte first, the order readU64 expects.
    for (int i = 0; i < 8; ++i)
        out.append(char(v >> (8 * i) & 0xff));
}

// One tensor of the index: its shape, where its data starts and how its elements are stored.
struct TensorEntry {
    std::vector<std::int64_t> shape;
    std::uint64_t offset = 0;
    at::ScalarType type = at::kFloat;
};

// The index's tensors by name; throws on a malformed entry.
std::map<std::string, TensorEntry> tensorEntries(const json& tensors)
{
    std::map<std::string, TensorEntry> entries;
    for (const json& t : tensors) {
        TensorEntry e;
        if (!t.at("shape").is_array())
            throw std::runtime_error("a shape is not a list");
        // Sizes beyond INT64_MAX are clamped before the cast, so none turns negative; the
        // comparison with the expected shape then decides.
        for (const json& d : t.at("shape"))
            e.shape.push_back(std::int64_t(
                std::min<std::uint64_t>(unsignedField(d, "a shape's size"), std::uint64_t(INT64_MAX))));
        e.offset = unsignedField(t.at("offset"), "an offset");
        if (t.contains("dtype")) {
            const json& type = t.at("dtype");
            if (type == "float16")
                e.type = at::kHalf;
            else if (type != "float32")
                throw std::runtime_error("a dtype is neither \"float32\" nor \"float16\": " + type.dump());
        }
        // A name listed twice keeps its last entry.
        entries[t.at("name").get<std::string>()] = std::move(e);
    }
    return entries;
}

} // namespace

TensorShapes foldedShapes(const KokoroConfig& config, Part part)
{
    TensorShapes shapes;
    for (const auto& [key, shape] : checkpointShapes(config)) {
        if (!partOwns(part, key) || key.rfind("bert.pooler.", 0) == 0 || endsWith(key, ".weight_g"))
            continue;
        // Dropping the last two characters turns "x.weight_v" into "x.weight". Its "x.weight_g"
        // was skipped above, so each normalised pair leaves a single entry.
        if (endsWith(key, ".weight_v"))
            shapes.emplace_back(key.substr(0, key.size() - 2), shape);
        else
            shapes.emplace_back(key, shape);
    }
    return shapes;
}

Weights foldWeights(const Weights& checkpoint, const KokoroConfig& config, Part part, WeightStorage storage)
{
    Weights folded;
    for (const auto& [key, shape] : foldedShapes(config, part)) {
        // The folded key tells nothing about its origin; a "_v" tensor in the checkpoint shows
        // that the pair must be folded. Otherwise the tensor has to be there under the key itself.
        const auto v = checkpoint.find(key + "_v");
        Tensor t;
        if (v == checkpoint.end()) {
            t = checkpoint.at(key);
        } else {
            // W = g · v / ‖v‖, the norm over every dimension but the first (the input channels of a
            // transposed convolution).
            const Tensor& g = checkpoint.at(key + "_g");
            // The kept dimensions give one norm per first index, which broadcasts over that slice:
            // a slice holding 3 and 4 has norm 5, so with g = 10 it becomes 6 and 8.
            t = (g * v->second / v->second.pow(2).sum({1, 2}, true).sqrt()).contiguous();
        }
        // The convolutions' kernels are nearly all of the backend.
        if (storage == WeightStorage::compact && part == Part::backend && endsWith(key, ".weight") &&
            t.dim() == 3)
            t = t.to(at::kHalf);
        folded[key] = std::move(t);
    }
    return folded;
}

QByteArray writeWeightsFile(const Weights& folded)
{
    json index{{"tensors", json::array()}};
    // Offsets count from the start of the data, not of the file, so they can go into the index
    // before its own length is known.
    std::uint64_t offset = 0;
    std::vector<std::pair<std::uint64_t, Tensor>> placed;
    for (const auto& [key, tensor] : folded) {
        const bool half = tensor.scalar_type() == at::kHalf;
        const Tensor t = tensor.to(half ? at::kHalf : at::kFloat).contiguous();
        index["tensors"].push_back({{"name", key},
                                    {"shape", std::vector<std::int64_t>(t.sizes().begin(), t.sizes().end())},
                                    {"offset", offset},
                                    {"dtype", half ? "float16" : "float32"}});
        // Holds the converted tensor until the copy below, so the offsets and the bytes come from
        // the same data.
        placed.emplace_back(offset, t);
        // Ten float32 values take 40 bytes, so the next tensor starts at 64. The last tensor is
        // padded too, and data_bytes includes that padding.
        offset = alignUp(offset + std::uint64_t(t.numel()) * t.element_size());
    }
    index["data_bytes"] = offset;
    const std::string text = index.dump();
    QByteArray out(magic, sizeof magic);
    appendU64(out, text.size());
    out.append(text.data(), qsizetype(text.size()));
    // With an index of 100 bytes the header ends at 116 and the data starts at 128.
    const qsizetype dataStart = qsizetype(alignUp(std::uint64_t(out.size())));
    // Zero-fills the gaps between tensors, which the copies below leave untouched.
    out.resize(dataStart + qsizetype(offset), '\0');
    for (const auto& [at, t] : placed) {
        char* dst = out.data() + dataStart + qsizetype(at);
        const std::size_t element = t.element_size();
        std::memcpy(dst, t.data_ptr(), std::size_t(t.numel()) * element);
        if constexpr (std::endian::native == std::endian::big)
            for (std::int64_t i = 0; i < t.numel(); ++i)
                std::reverse(dst + element * i, dst + element * (i + 1));
    }
    return out;
}

Result<Weights, ModelError> readWeightsFile(const QString& path, const KokoroConfig& config, Part part)
{
    const QString prefix = QStringLiteral("Kokoro weights ") + path;
    const auto error = [&](const QString& what) { return fail(ModelError{prefix + what}); };
    if constexpr (std::endian::native != std::endian::little)
        return error(QStringLiteral(" hold little-endian floats, which this machine cannot map"));

    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return error(QStringLiteral(" are missing or unreadable"));
    const std::uint64_t size = std::uint64_t(file->size());
    // The magic and the index length take 16 bytes; the reads of both and the subtraction of 16
    // below rely on this check.
    if (size < 16)
        return error(QStringLiteral(" are truncated: %1 bytes").arg(size));
    // Copy-on-write, so a stray write into a weight can never reach the file.
    const uchar* base = file->map(0, qint64(size), QFileDevice::MapPrivateOption);
    if (!base)
        return error(QStringLiteral(" could not be mapped: ") + file->errorString());
    if (std::memcmp(base, magic, sizeof magic) != 0)
        return error(QStringLiteral(" are not a Kokoro weights file"));
    const std::uint64_t indexLength = readU64(base + 8);
    // Compared by subtraction, because adding 16 to a huge length from the file could wrap and
    // pass.
    if (indexLength > size - 16)
        return error(QStringLiteral(" are truncated: the index needs %1 bytes, %2 are there")
                         .arg(indexLength)
                         .arg(size - 16));
    json index;
    std::uint64_t dataBytes = 0;
    try {
        index = json::parse(base + 16, base + 16 + indexLength);
        dataBytes = unsignedField(index.at("data_bytes"), "data_bytes");
        if (!index.at("tensors").is_array())
            throw std::runtime_error("\"tensors\" is not an array");
    } catch (const std::exception& e) {
        return error(QStringLiteral(" have a malformed index: ") + QString::fromUtf8(e.what()));
    }
    const std::uint64_t dataStart = alignUp(16 + indexLength);
    // Keeps the sums below from wrapping.
    if (dataBytes > std::numeric_limits<std::uint64_t>::max() - dataStart)
        return error(QStringLiteral(" have a malformed index: data_bytes is out of range"));
    if (size < dataStart + dataBytes)
        return error(
            QStringLiteral(" are truncated: %1 bytes, %2 expected").arg(size).arg(dataStart + dataBytes));
    if (size > dataStart + dataBytes)
        return error(QStringLiteral(" have the wrong size: %1 bytes, %2 expected")
                         .arg(size)
                         .arg(dataStart + dataBytes));

    std::map<std::string, TensorEntry> entries;
    try {
        entries = tensorEntries(index.at("tensors"));
    } catch (const std::exception& e) {
        return error(QStringLiteral(" have a malformed index: ") + QString::fromUtf8(e.what()));
    }
    const TensorShapes expected = foldedShapes(config, part);

    // Comes after the size checks, so a truncated file is refused before its pages are read in.
    prefault(base, size);
    Weights weights;
    std::set<std::string> known;
    // Each tensor's deleter copies this pointer. The QFile unmaps when it is destroyed, so the
    // mapping goes with the last tensor, or at once on an error return.
    const std::shared_ptr<QFile> mapping = file;
    for (const auto& [key, shape] : expected) {
        known.insert(key);
        const auto it = entries.find(key);
        if (it == entries.end())
            return error(QStringLiteral(" are missing the tensor ") + QString::fromStdString(key) +
                         QStringLiteral(" ") + QString::fromStdString(shapeText(shape)));
        const TensorEntry& e = it->second;
        if (e.shape != shape)
            return error(QStringLiteral(": tensor ") + QString::fromStdString(key) +
                         QStringLiteral(" has shape ") + QString::fromStdString(shapeText(e.shape)) +
                         QStringLiteral(", expected ") + QString::fromStdString(shapeText(shape)));
        // The shape already equals the expected one, so the product comes from the configuration's
        // widths: [178, 512] in float32 gives 364544 bytes.
        std::uint64_t bytes = c10::elementSize(e.type);
        for (std::int64_t d : shape)
            bytes *= std::uint64_t(d);
        // The offset is checked against dataBytes before the subtraction, which could otherwise
        // wrap. With 128 data bytes, 80 bytes at offset 64 are refused, as only 64 remain.
        if (e.offset % alignment || e.offset > dataBytes || bytes > dataBytes - e.offset)
            return error(QStringLiteral(": tensor ") + QString::fromStdString(key) +
                         QStringLiteral(" lies outside the data"));
        void* data = const_cast<uchar*>(base + dataStart + e.offset);
        // Nothing is copied. The deleter's body is empty because its capture does the work of
        // keeping the mapping alive.
        weights[key] = at::from_blob(
            data, shape, [mapping](void*) {}, at::TensorOptions().dtype(e.type));
    }
    // Catches a file whose tensors go beyond this part or configuration, though everything
    // expected was found.
    for (const auto& [key, entry] : entries)
        if (!known.count(key))
            return error(QStringLiteral(" hold an unexpected tensor ") + QString::fromStdString(key));
    return weights;
}

} // namespace vz::ml::kokoro
