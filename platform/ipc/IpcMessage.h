#pragma once
// The wire form of one call or reply between a client and its service process.
//
// A frame is a 32-bit little-endian body length followed by the body:
//   kind (u8), opcode (u16), call id (u64), value count (u16), values.
// Each value is a tag byte and its payload: nil, UTF-8 string, bytes, signed and unsigned
// 64-bit integers, double, boolean, 32-bit float. Lengths are 32-bit; everything is little-endian.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vz {

// A body above this size closes the connection; nothing larger is ever allocated for it.
inline constexpr quint32 ipcMaximumFrameBytes = 256u * 1024u * 1024u;

using IpcNil = std::monostate;
using IpcValue = std::variant<IpcNil, QString, QByteArray, qint64, quint64, double, bool, float>;
using IpcValues = std::vector<IpcValue>;

// failure: the service could not send its reply; one string value says why, and the call fails
// through its error handler instead of waiting for ever.
enum class IpcMessageKind : quint8 { call = 1, reply = 2, failure = 3 };

struct IpcMessage {
    IpcMessageKind kind = IpcMessageKind::call;
    quint16 opcode = 0;
    quint64 callID = 0;
    IpcValues values;

    bool operator==(const IpcMessage&) const = default;
};

// The full frame, length prefix included. Fails when the body would exceed the bound.
Result<QByteArray, QString> encodeIpcFrame(const IpcMessage& message);
// The same frame as consecutive parts: byte values of at least this size are parts of their own,
// shared with the message rather than copied.
inline constexpr qsizetype ipcSeparatePartBytes = 64 * 1024;
Result<std::vector<QByteArray>, QString> encodeIpcFrameParts(const IpcMessage& message);
// Decodes one body (the bytes after the length prefix). Every length is checked against what is
// left, strings must be valid UTF-8 and trailing bytes are refused.
Result<IpcMessage, QString> decodeIpcBody(const QByteArray& body);
// Reads the length prefix at the start of header (4 bytes).
quint32 ipcFrameBodyLength(const char* header);

// Typed reading of a message's values: a missing index or another type reads as absent.
namespace ipc {
bool isNil(const IpcValues& values, std::size_t index);
std::optional<QString> string(const IpcValues& values, std::size_t index);
std::optional<QByteArray> bytes(const IpcValues& values, std::size_t index);
// Numbers convert between their kinds, as a boxed number would.
std::optional<double> number(const IpcValues& values, std::size_t index);
std::optional<qint64> integer(const IpcValues& values, std::size_t index);
std::optional<quint64> unsignedInteger(const IpcValues& values, std::size_t index);
std::optional<bool> boolean(const IpcValues& values, std::size_t index);
} // namespace ipc

} // namespace vz
