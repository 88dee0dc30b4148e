#include "browser-bridge/NativeMessagingCodec.h"

#include "browser-bridge/BrowserArticleCoding.h"

#include <QtEndian>

namespace vz::NativeMessagingCodec {

Result<QByteArray, BrowserArticleBridgeError> encode(const nlohmann::json& value)
{
    return encodePayload(compactJson(value));
}

Result<QByteArray, BrowserArticleBridgeError> encodePayload(QByteArrayView payload)
{
    if (payload.size() > maximumPayloadSize)
        return fail(BrowserArticleBridgeError::messageTooLarge(payload.size(), maximumPayloadSize));
    QByteArray frame(prefixSize + payload.size(), Qt::Uninitialized);
    qToLittleEndian(quint32(payload.size()), frame.data());
    std::copy(payload.begin(), payload.end(), frame.begin() + prefixSize);
    return frame;
}

Result<qint64, BrowserArticleBridgeError> decodeLength(QByteArrayView prefix)
{
    if (prefix.size() < prefixSize)
        return fail(BrowserArticleBridgeError::invalidNativeMessageFrame());
    const qint64 length = qFromLittleEndian<quint32>(prefix.data());
    if (length > maximumPayloadSize)
        return fail(BrowserArticleBridgeError::messageTooLarge(length, maximumPayloadSize));
    return length;
}

Result<QByteArray, BrowserArticleBridgeError> decodePayload(QByteArrayView frame)
{
    const auto length = decodeLength(frame);
    if (!length)
        return fail(length.error());
    const qint64 following = frame.size() - prefixSize;
    if (following < *length)
        return fail(BrowserArticleBridgeError::incompleteNativeMessageFrame(*length, following));
    return frame.sliced(prefixSize, *length).toByteArray();
}

} // namespace vz::NativeMessagingCodec
