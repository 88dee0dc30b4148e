#pragma once
// Browser native-messaging frames: a 32-bit little-endian payload length, then the payload, the UTF-8
// JSON text of one message. Frames and payloads above maximumPayloadSize are refused both ways: a
// browser's article never comes near it, and a bogus length must not make the host wait for or hold
// gigabytes.

#include "browser-bridge/BrowserArticleBridgeError.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <nlohmann/json_fwd.hpp>

namespace vz::NativeMessagingCodec {

inline constexpr qint64 prefixSize = 4;
inline constexpr qint64 maximumPayloadSize = 16 * 1024 * 1024;

// The value as compact JSON, framed.
Result<QByteArray, BrowserArticleBridgeError> encode(const nlohmann::json& value);
// The length prefix followed by the bytes unchanged.
Result<QByteArray, BrowserArticleBridgeError> encodePayload(QByteArrayView payload);

// The payload length announced by a frame's first four bytes: invalidNativeMessageFrame with fewer than
// four bytes, messageTooLarge above the limit.
Result<qint64, BrowserArticleBridgeError> decodeLength(QByteArrayView prefix);
// Exactly the announced payload of one frame; bytes beyond it are ignored. incompleteNativeMessageFrame
// when fewer follow the prefix.
Result<QByteArray, BrowserArticleBridgeError> decodePayload(QByteArrayView frame);

} // namespace vz::NativeMessagingCodec
