/*
 * Converts between float samples and little-endian bytes, four per sample, copying the whole block
 * where the machine's order already matches and converting sample by sample elsewhere.
 */
#include "tindrel-native-support/TindrelNativePCMCodec.h"

#include <QtEndian>

#include <cstring>

namespace vz::TindrelNativePCMCodec {

QByteArray encodeFloat32LittleEndian(const std::vector<float>& samples)
{
    QByteArray out(qsizetype(samples.size() * 4), Qt::Uninitialized);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (!samples.empty())
            std::memcpy(out.data(), samples.data(), samples.size() * 4);
        return out;
    }
    char* p = out.data();
    for (float sample : samples) {
        quint32 bits;
        // Copying the bits leaves the value untouched, including NaN and negative zero.
        std::memcpy(&bits, &sample, 4);
        qToLittleEndian(bits, p);
        p += 4;
    }
    return out;
}

Result<std::vector<float>, TindrelNativeAdapterError> decodeFloat32LittleEndian(const QByteArray& data)
{
    // 8 bytes give two samples, 10 are refused, and 0 succeed with an empty vector.
    if (data.size() % 4 != 0)
        return fail(TindrelNativeAdapterError::invalidPCMData());
    std::vector<float> samples(std::size_t(data.size() / 4));
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        if (!samples.empty())
            std::memcpy(samples.data(), data.constData(), samples.size() * 4);
        return samples;
    }
    const char* p = data.constData();
    for (float& sample : samples) {
        const quint32 bits = qFromLittleEndian<quint32>(p);
        std::memcpy(&sample, &bits, 4);
        p += 4;
    }
    return samples;
}

} // namespace vz::TindrelNativePCMCodec
