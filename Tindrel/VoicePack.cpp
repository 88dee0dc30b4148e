/*
 * Reads a voice's embedding vectors, one generic and others by position, and picks the one to use
 * for a token count. The binary and JSON loaders read the whole file, parse it into a map ordered
 * by position and finish in assemble. Both keep position 0 empty, and styleVector falls back to
 * the nearest filled position or the generic vector.
 */
#include "Tindrel/VoicePack.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <nlohmann/json.hpp>

#include <cstring>
#include <map>

namespace vz::tindrel {

namespace {

Result<QByteArray, KokoroEngineError> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(KokoroEngineError::passedOn(QStringLiteral("The file ") + QFileInfo(path).fileName() +
                                                QStringLiteral(" couldn’t be opened.")));
    return file.readAll();
}

// Keys must not be negative, as they become vector indexes. Keys 3 and 7 make 8 slots with only
// those two filled and maxIndex 7; no keys leave maxIndex at -1, which styleVector takes to mean
// generic only.
VoicePack assemble(std::vector<float> generic, const std::map<qint64, std::vector<float>>& byKey)
{
    VoicePack pack;
    pack.generic = std::move(generic);
    if (!byKey.empty()) {
        const qint64 largest = byKey.rbegin()->first;
        pack.indexed.resize(size_t(largest + 1));
        for (const auto& [key, vector] : byKey)
            pack.indexed[size_t(key)] = vector;
    }
    pack.maxIndex = qint64(pack.indexed.size()) - 1;
    return pack;
}

KokoroEngineError loadFailed(const char* what, const QString& fileName)
{
    return KokoroEngineError::of(KokoroError::modelLoadFailed(QString::fromUtf8(what) + fileName));
}

} // namespace

Result<VoicePack, KokoroEngineError> VoicePack::loadBinary(const QString& path)
{
    auto data = readAll(path);
    if (!data)
        return fail(data.error());
    return fromBinary(*data, QFileInfo(path).fileName());
}

Result<VoicePack, KokoroEngineError> VoicePack::loadJSON(const QString& path)
{
    auto data = readAll(path);
    if (!data)
        return fail(data.error());
    return fromJSON(*data, QFileInfo(path).fileName());
}

Result<VoicePack, KokoroEngineError> VoicePack::fromBinary(const QByteArray& data, const QString& fileName)
{
    if (data.size() < 4)
        return fail(loadFailed("Voice file too small: ", fileName));
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // The header is two little-endian 16-bit numbers, the entry count and the floats per vector.
    // Each entry is a 16-bit key followed by its floats.
    const quint64 n = qFromLittleEndian<quint16>(bytes);
    const quint64 d = qFromLittleEndian<quint16>(bytes + 2);
    // 64-bit arithmetic: N × (2 + 4D) overflows 32 bits for large headers.
    const quint64 entrySize = 2 + 4 * d;
    // Two entries of 256 floats need 4 + 2 × 1026 = 2056 bytes. Extra bytes after the last entry
    // are ignored.
    if (quint64(data.size()) < 4 + n * entrySize)
        return fail(loadFailed("Voice file truncated: ", fileName));
    std::optional<std::vector<float>> generic;
    std::map<qint64, std::vector<float>> byKey;
    for (quint64 i = 0; i < n; ++i) {
        const uchar* entry = bytes + 4 + i * entrySize;
        const qint64 key = qFromLittleEndian<quint16>(entry);
        std::vector<float> vector(static_cast<size_t>(d));
        for (quint64 k = 0; k < d; ++k)
            vector[size_t(k)] = std::bit_cast<float>(qFromLittleEndian<quint32>(entry + 2 + 4 * k));
        // Key 0 carries the generic vector. When a key repeats, the later entry replaces the
        // earlier.
        if (key == 0)
            generic = std::move(vector);
        else
            byKey[key] = std::move(vector);
    }
    if (!generic)
        return fail(loadFailed("Missing generic embedding: ", fileName));
    return assemble(std::move(*generic), byKey);
}

Result<VoicePack, KokoroEngineError> VoicePack::fromJSON(const QByteArray& data, const QString& fileName)
{
    const nlohmann::json doc = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (doc.is_discarded())
        return fail(
            KokoroEngineError::passedOn(QStringLiteral("The data couldn’t be read because it isn’t in the "
                                                       "correct format.")));
    // Keeps the first 256 values, but one non-number anywhere in the array still rejects it all.
    auto numbers = [](const nlohmann::json& v) -> std::optional<std::vector<float>> {
        if (!v.is_array())
            return std::nullopt;
        std::vector<float> out;
        out.reserve(std::min<size_t>(v.size(), 256));
        for (const auto& x : v) {
            if (!x.is_number())
                return std::nullopt;
            if (out.size() < 256)
                out.push_back(float(x.get<double>()));
        }
        return out;
    };
    if (!doc.is_object() || !doc.contains("embedding"))
        return fail(loadFailed("Invalid voice embedding: ", fileName));
    auto generic = numbers(doc["embedding"]);
    // Only the generic embedding can fail the load; a bad indexed entry below is skipped.
    if (!generic || generic->empty())
        return fail(loadFailed("Invalid voice embedding: ", fileName));

    std::map<qint64, std::vector<float>> byKey;
    // Keys that are not whole numbers, "embedding" among them, are passed over. "+12" and "012"
    // both mean 12, and a later spelling of the same position replaces an earlier one.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        qsizetype p = 0;
        bool negative = false;
        if (p < name.size() && (name[p] == u'+' || name[p] == u'-'))
            negative = name[p++] == u'-';
        if (p == name.size())
            continue;
        qint64 index = 0;
        bool digits = true, tooLarge = false;
        for (; p < name.size(); ++p) {
            if (name[p] < u'0' || name[p] > u'9') {
                digits = false;
                break;
            }
            index = index * 10 + (name[p].unicode() - u'0');
            // Pinning the index just above the limit keeps a long run of digits from overflowing
            // it, while the flag remembers the refusal.
            if (index > maximumJSONIndex)
                tooLarge = true, index = maximumJSONIndex + 1;
        }
        // Negative positions have no place, and huge ones are refused rather than allocated.
        if (!digits || tooLarge || (negative && index != 0))
            continue;
        const auto& value = it.value();
        if (!value.is_array() || value.size() < 256)
            continue;
        auto vector = numbers(value);
        if (!vector)
            continue;
        if (index == 0)
            continue; // position 0 always stays empty, as in the .bin format
        byKey[index] = std::move(*vector);
    }
    return assemble(std::move(*generic), byKey);
}

// Returns a reference into the pack, so the pack must outlive its use.
const std::vector<float>& VoicePack::styleVector(qint64 tokenCount) const
{
    // Positions are one less than the token count; counts of zero or below are treated as position
    // 0.
    qint64 i = tokenCount - 1;
    if (i < 0) {
        if (maxIndex < 0)
            return generic;
        i = 0;
    }
    if (i <= maxIndex && indexed[size_t(i)])
        return *indexed[size_t(i)];
    if (maxIndex < 0)
        return generic;
    // Positions past the end start from the last slot, so 20 tokens with a maxIndex of 7 use slot
    // 7.
    const qint64 m = std::min(i, maxIndex);
    // Searches outwards one step at a time and tries the lower side first. With slots 3 and 7
    // filled, 6 tokens start at 5, and at distance 2 slot 3 wins over the equally near 7.
    for (qint64 t = 0; t <= maxIndex; ++t) {
        const bool below = m - t >= 0, above = m + t <= maxIndex;
        if (!below && !above)
            break;
        if (below && indexed[size_t(m - t)])
            return *indexed[size_t(m - t)];
        if (above && indexed[size_t(m + t)])
            return *indexed[size_t(m + t)];
    }
    return generic;
}

} // namespace vz::tindrel
