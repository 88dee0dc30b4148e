#include "platform/ipc/IpcMessage.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace vz {
namespace {

enum Tag : quint8 {
    tagNil = 0,
    tagString = 1,
    tagBytes = 2,
    tagInt64 = 3,
    tagUInt64 = 4,
    tagDouble = 5,
    tagBool = 6,
    tagFloat = 7,
};

constexpr int headerBytes = 1 + 2 + 8 + 2;

template <typename T> void appendLE(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = char((quint64(value) >> (8 * i)) & 0xFF);
    out.append(bytes, sizeof(T));
}

void appendBlob(QByteArray& out, const char* data, qsizetype size)
{
    appendLE<quint32>(out, quint32(size));
    out.append(data, size);
}

qsizetype valueSize(const IpcValue& value)
{
    return 1 + std::visit(
                   [](const auto& v) -> qsizetype {
                       using V = std::decay_t<decltype(v)>;
                       if constexpr (std::is_same_v<V, IpcNil>)
                           return 0;
                       else if constexpr (std::is_same_v<V, QString>)
                           return 4 + v.toUtf8().size();
                       else if constexpr (std::is_same_v<V, QByteArray>)
                           return 4 + v.size();
                       else if constexpr (std::is_same_v<V, bool>)
                           return 1;
                       else
                           return sizeof(V);
                   },
                   value);
}

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool take(qsizetype count, const char** out)
    {
        if (count < 0 || m_data.size() - m_offset < count)
            return false;
        *out = m_data.constData() + m_offset;
        m_offset += count;
        return true;
    }
    template <typename T> bool readLE(T* out)
    {
        const char* p = nullptr;
        if (!take(sizeof(T), &p))
            return false;
        quint64 v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= quint64(quint8(p[i])) << (8 * i);
        *out = T(v);
        return true;
    }
    bool atEnd() const { return m_offset == m_data.size(); }

private:
    const QByteArray& m_data;
    qsizetype m_offset = 0;
};

} // namespace

Result<std::vector<QByteArray>, QString> encodeIpcFrameParts(const IpcMessage& message)
{
    if (message.values.size() > std::numeric_limits<quint16>::max())
        return fail(QStringLiteral("too many values in one message"));
    // The size check has to come before any large append.
    qsizetype bodySize = headerBytes;
    for (const IpcValue& value : message.values)
        bodySize += valueSize(value);
    if (bodySize > qsizetype(ipcMaximumFrameBytes))
        return fail(QStringLiteral("message of %1 bytes exceeds the frame bound").arg(bodySize));

    std::vector<QByteArray> parts;
    QByteArray out;
    appendLE<quint32>(out, quint32(bodySize));
    appendLE<quint8>(out, quint8(message.kind));
    appendLE<quint16>(out, message.opcode);
    appendLE<quint64>(out, message.callID);
    appendLE<quint16>(out, quint16(message.values.size()));
    for (const IpcValue& value : message.values) {
        std::visit(
            [&out, &parts](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, IpcNil>) {
                    appendLE<quint8>(out, tagNil);
                } else if constexpr (std::is_same_v<V, QString>) {
                    appendLE<quint8>(out, tagString);
                    const QByteArray utf8 = v.toUtf8();
                    appendBlob(out, utf8.constData(), utf8.size());
                } else if constexpr (std::is_same_v<V, QByteArray>) {
                    appendLE<quint8>(out, tagBytes);
                    if (v.size() >= ipcSeparatePartBytes) {
                        // Audio goes out as it is, without a copy into the frame.
                        appendLE<quint32>(out, quint32(v.size()));
                        parts.push_back(std::exchange(out, QByteArray()));
                        parts.push_back(v);
                    } else {
                        appendBlob(out, v.constData(), v.size());
                    }
                } else if constexpr (std::is_same_v<V, qint64>) {
                    appendLE<quint8>(out, tagInt64);
                    appendLE<quint64>(out, quint64(v));
                } else if constexpr (std::is_same_v<V, quint64>) {
                    appendLE<quint8>(out, tagUInt64);
                    appendLE<quint64>(out, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    appendLE<quint8>(out, tagDouble);
                    quint64 bits;
                    std::memcpy(&bits, &v, sizeof bits);
                    appendLE<quint64>(out, bits);
                } else if constexpr (std::is_same_v<V, bool>) {
                    appendLE<quint8>(out, tagBool);
                    appendLE<quint8>(out, v ? 1 : 0);
                } else if constexpr (std::is_same_v<V, float>) {
                    appendLE<quint8>(out, tagFloat);
                    quint32 bits;
                    std::memcpy(&bits, &v, sizeof bits);
                    appendLE<quint32>(out, bits);
                }
            },
            value);
    }
    if (!out.isEmpty())
        parts.push_back(std::move(out));
    return parts;
}

Result<QByteArray, QString> encodeIpcFrame(const IpcMessage& message)
{
    auto parts = encodeIpcFrameParts(message);
    if (!parts)
        return fail(parts.error());
    QByteArray frame;
    qsizetype size = 0;
    for (const QByteArray& part : *parts)
        size += part.size();
    frame.reserve(size);
    for (const QByteArray& part : *parts)
        frame.append(part);
    return frame;
}

quint32 ipcFrameBodyLength(const char* header)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(header[i])) << (8 * i);
    return v;
}

Result<IpcMessage, QString> decodeIpcBody(const QByteArray& body)
{
    const auto truncated = [] { return fail(QStringLiteral("truncated message")); };
    if (body.size() > qsizetype(ipcMaximumFrameBytes))
        return fail(QStringLiteral("message exceeds the frame bound"));
    Reader reader(body);
    quint8 kind = 0;
    quint16 count = 0;
    IpcMessage message;
    if (!reader.readLE(&kind) || !reader.readLE(&message.opcode) || !reader.readLE(&message.callID) ||
        !reader.readLE(&count))
        return truncated();
    if (kind < quint8(IpcMessageKind::call) || kind > quint8(IpcMessageKind::failure))
        return fail(QStringLiteral("unknown message kind %1").arg(kind));
    message.kind = IpcMessageKind(kind);
    message.values.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        quint8 tag = 0;
        if (!reader.readLE(&tag))
            return truncated();
        switch (tag) {
        case tagNil:
            message.values.emplace_back(IpcNil{});
            break;
        case tagString:
        case tagBytes: {
            quint32 size = 0;
            const char* p = nullptr;
            if (!reader.readLE(&size) || !reader.take(qsizetype(size), &p))
                return truncated();
            if (tag == tagBytes) {
                message.values.emplace_back(QByteArray(p, qsizetype(size)));
            } else {
                // A leading U+FEFF is part of the text: skipping it as a byte-order mark would
                // shift every UTF-16 range the peer computed on it.
                QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                                 QStringDecoder::Flag::ConvertInitialBom);
                QString text = decoder.decode(QByteArrayView(p, qsizetype(size)));
                if (decoder.hasError())
                    return fail(QStringLiteral("string value is not valid UTF-8"));
                message.values.emplace_back(std::move(text));
            }
            break;
        }
        case tagInt64: {
            quint64 v = 0;
            if (!reader.readLE(&v))
                return truncated();
            message.values.emplace_back(qint64(v));
            break;
        }
        case tagUInt64: {
            quint64 v = 0;
            if (!reader.readLE(&v))
                return truncated();
            message.values.emplace_back(v);
            break;
        }
        case tagDouble: {
            quint64 bits = 0;
            if (!reader.readLE(&bits))
                return truncated();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            message.values.emplace_back(v);
            break;
        }
        case tagBool: {
            quint8 v = 0;
            if (!reader.readLE(&v))
                return truncated();
            if (v > 1)
                return fail(QStringLiteral("invalid boolean value"));
            message.values.emplace_back(v == 1);
            break;
        }
        case tagFloat: {
            quint32 bits = 0;
            if (!reader.readLE(&bits))
                return truncated();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            message.values.emplace_back(v);
            break;
        }
        default:
            return fail(QStringLiteral("unknown value tag %1").arg(tag));
        }
    }
    if (!reader.atEnd())
        return fail(QStringLiteral("trailing bytes after the last value"));
    return message;
}

namespace ipc {

namespace {
const IpcValue* at(const IpcValues& values, std::size_t index)
{
    return index < values.size() ? &values[index] : nullptr;
}
} // namespace

bool isNil(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    return !v || std::holds_alternative<IpcNil>(*v);
}

std::optional<QString> string(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    if (v && std::holds_alternative<QString>(*v))
        return std::get<QString>(*v);
    return std::nullopt;
}

std::optional<QByteArray> bytes(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    if (v && std::holds_alternative<QByteArray>(*v))
        return std::get<QByteArray>(*v);
    return std::nullopt;
}

std::optional<double> number(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    if (!v)
        return std::nullopt;
    if (auto p = std::get_if<double>(v))
        return *p;
    if (auto p = std::get_if<float>(v))
        return double(*p);
    if (auto p = std::get_if<qint64>(v))
        return double(*p);
    if (auto p = std::get_if<quint64>(v))
        return double(*p);
    if (auto p = std::get_if<bool>(v))
        return *p ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<qint64> integer(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    if (!v)
        return std::nullopt;
    if (auto p = std::get_if<qint64>(v))
        return *p;
    if (auto p = std::get_if<quint64>(v))
        return qint64(*p);
    if (auto p = std::get_if<bool>(v))
        return *p ? 1 : 0;
    if (auto d = number(values, index); d && std::isfinite(*d)) {
        // A double beyond the 64-bit range saturates, as a boxed number's integer value does;
        // converting it directly is undefined.
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (*d >= limit)
            return std::numeric_limits<qint64>::max();
        if (*d < -limit)
            return std::numeric_limits<qint64>::min();
        return qint64(*d);
    }
    return std::nullopt;
}

std::optional<quint64> unsignedInteger(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    if (!v)
        return std::nullopt;
    if (auto p = std::get_if<quint64>(v))
        return *p;
    if (auto i = integer(values, index))
        return quint64(*i);
    return std::nullopt;
}

std::optional<bool> boolean(const IpcValues& values, std::size_t index)
{
    const IpcValue* v = at(values, index);
    if (!v)
        return std::nullopt;
    if (auto p = std::get_if<bool>(v))
        return *p;
    if (auto d = number(values, index))
        return *d != 0.0;
    return std::nullopt;
}

} // namespace ipc
} // namespace vz
