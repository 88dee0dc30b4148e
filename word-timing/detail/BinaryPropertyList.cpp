#include "word-timing/detail/BinaryPropertyList.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vz::detail {

namespace {

using json = nlohmann::json;

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

class Reader {
public:
    Reader(QByteArrayView data, int maximumDepth) : m_data(data), m_maximumDepth(maximumDepth) {}

    Result<json, QString> read()
    {
        if (m_data.size() < headerSize + trailerSize ||
            std::memcmp(m_data.data(), "bplist00", size_t(headerSize)) != 0)
            return fail(QStringLiteral("not a binary property list"));
        const qsizetype trailer = m_data.size() - trailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_referenceSize = byteAt(trailer + 7);
        const quint64 objectCount = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        const quint64 table = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return fail(QStringLiteral("the property list's integer sizes are out of range"));
        // The offset table lies between the objects and the trailer.
        if (table < quint64(headerSize) || table > quint64(trailer) || objectCount == 0 ||
            objectCount > (quint64(trailer) - table) / quint64(m_offsetSize))
            return fail(QStringLiteral("the property list's offset table does not fit the data"));
        if (top >= objectCount)
            return fail(QStringLiteral("the property list's top object does not exist"));
        m_table = qsizetype(table);
        m_objectCount = objectCount;
        // Every visit but the first follows a reference of at least one byte, so a value that needs
        // more visits than there are bytes must be sharing its containers.
        m_visitBudget = quint64(m_data.size()) + 1;
        // Shared strings are normal (a writer stores each distinct key once), but the text they add
        // up to stays within a small multiple of the data.
        m_textBudget = 16 * quint64(m_data.size()) + 4096;
        m_inProgress.assign(size_t(objectCount), false);
        auto value = object(top, 0);
        if (!value)
            return fail(value.error());
        return std::move(value).value();
    }

private:
    quint8 byteAt(qsizetype at) const { return quint8(m_data[at]); }

    quint64 bigEndian(qsizetype at, int bytes) const
    {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | byteAt(at + i);
        return value;
    }

    // Whether [at, at + bytes) lies inside the object area.
    bool fits(qsizetype at, quint64 bytes) const { return at <= m_table && bytes <= quint64(m_table - at); }

    std::optional<qsizetype> offsetOf(quint64 index) const
    {
        const quint64 offset = bigEndian(m_table + qsizetype(index) * qsizetype(m_offsetSize), m_offsetSize);
        if (offset < quint64(headerSize) || offset >= quint64(m_table))
            return std::nullopt;
        return qsizetype(offset);
    }

    // The element count after a marker, with the position of the first element.
    Result<quint64, QString> count(quint8 marker, qsizetype* at) const
    {
        const quint8 low = marker & 0x0f;
        if (low != 0x0f)
            return quint64(low);
        if (!fits(*at, 1) || (byteAt(*at) & 0xf0) != 0x10)
            return fail(QStringLiteral("a property-list count is malformed"));
        const int bytes = 1 << (byteAt(*at) & 0x0f);
        if (bytes > 8 || !fits(*at + 1, quint64(bytes)))
            return fail(QStringLiteral("a property-list count is malformed"));
        const quint64 value = bigEndian(*at + 1, bytes);
        *at += 1 + bytes;
        return value;
    }

    Result<std::string, QString> asciiText(qsizetype at, quint64 length) const
    {
        if (!fits(at, length))
            return fail(QStringLiteral("a property-list string runs past the data"));
        std::string text(size_t(length), '\0');
        for (quint64 i = 0; i < length; ++i) {
            const quint8 c = byteAt(at + qsizetype(i));
            if (c == 0 || c >= 0x80)
                return fail(c == 0 ? QStringLiteral("a property-list string holds U+0000")
                                   : QStringLiteral("a property-list string is not ASCII"));
            text[size_t(i)] = char(c);
        }
        return text;
    }

    Result<std::string, QString> utf16Text(qsizetype at, quint64 units) const
    {
        if (units > quint64(m_table) || !fits(at, units * 2))
            return fail(QStringLiteral("a property-list string runs past the data"));
        QString text(qsizetype(units), Qt::Uninitialized);
        for (qsizetype i = 0; i < qsizetype(units); ++i)
            text[i] = QChar(char16_t(bigEndian(at + 2 * i, 2)));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() == 0)
                return fail(QStringLiteral("a property-list string holds U+0000"));
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                return fail(QStringLiteral("a property-list string is not valid UTF-16"));
        }
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), size_t(utf8.size()));
    }

    Result<std::string, QString> text(quint64 index)
    {
        const auto at = offsetOf(index);
        if (!at)
            return fail(QStringLiteral("a property-list reference points outside the objects"));
        const quint8 marker = byteAt(*at);
        qsizetype start = *at + 1;
        auto length = count(marker, &start);
        if (!length)
            return fail(length.error());
        if ((marker >> 4) == 0x5 || (marker >> 4) == 0x6) {
            if (*length > m_textBudget)
                return fail(QStringLiteral("the property list repeats its strings too often"));
            m_textBudget -= *length;
        }
        switch (marker >> 4) {
        case 0x5:
            return asciiText(start, *length);
        case 0x6:
            return utf16Text(start, *length);
        default:
            return fail(QStringLiteral("a property-list dictionary key is not a string"));
        }
    }

    Result<quint64, QString> reference(qsizetype at) const
    {
        const quint64 index = bigEndian(at, m_referenceSize);
        if (index >= m_objectCount)
            return fail(QStringLiteral("a property-list reference points outside the objects"));
        return index;
    }

    Result<json, QString> object(quint64 index, int depth)
    {
        if (depth > m_maximumDepth)
            return fail(QStringLiteral("the property list is nested too deeply"));
        if (m_visitBudget == 0)
            return fail(QStringLiteral("the property list repeats its containers too often"));
        --m_visitBudget;
        const auto at = offsetOf(index);
        if (!at)
            return fail(QStringLiteral("a property-list reference points outside the objects"));
        const quint8 marker = byteAt(*at);
        const quint8 low = marker & 0x0f;
        qsizetype start = *at + 1;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return json(marker == 0x09);
            if (marker == 0x00 || marker == 0x0f) // null and fill: nothing a reader takes
                return json::binary({});
            return fail(QStringLiteral("a property-list object has an unknown type"));
        case 0x1: {
            const int bytes = 1 << low;
            if (low > 4 || !fits(start, quint64(bytes)))
                return fail(QStringLiteral("a property-list integer is malformed"));
            if (bytes > 8)
                return json::binary({}); // beyond 64 bits: no reader takes it
            // Up to 4 bytes the value is unsigned; 8 bytes hold a signed value.
            return json(std::int64_t(bigEndian(start, bytes)));
        }
        case 0x2: {
            if ((low != 2 && low != 3) || !fits(start, quint64(1) << low))
                return fail(QStringLiteral("a property-list real is malformed"));
            if (low == 2) {
                const quint32 bits = quint32(bigEndian(start, 4));
                float value;
                std::memcpy(&value, &bits, sizeof value);
                return json(double(value));
            }
            const quint64 bits = bigEndian(start, 8);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return json(value);
        }
        case 0x3:
            if (marker != 0x33 || !fits(start, 8))
                return fail(QStringLiteral("a property-list date is malformed"));
            return json::binary({});
        case 0x4:
        case 0x8: {
            // Data and identifiers: checked for size only.
            auto length =
                (marker >> 4) == 0x8 ? Result<quint64, QString>(quint64(low) + 1) : count(marker, &start);
            if (!length)
                return fail(length.error());
            if (!fits(start, *length))
                return fail(QStringLiteral("a property-list value runs past the data"));
            return json::binary({});
        }
        case 0x5:
        case 0x6: {
            auto value = text(index);
            if (!value)
                return fail(value.error());
            return json(std::move(value).value());
        }
        case 0xA:
        case 0xD:
            return container(index, marker, start, depth);
        default:
            return fail(QStringLiteral("a property-list object has an unknown type"));
        }
    }

    Result<json, QString> container(quint64 index, quint8 marker, qsizetype start, int depth)
    {
        auto elements = count(marker, &start);
        if (!elements)
            return fail(elements.error());
        const bool dictionary = (marker >> 4) == 0xD;
        const quint64 perElement = dictionary ? 2 : 1;
        if (*elements > quint64(m_table) / perElement / quint64(m_referenceSize) ||
            !fits(start, *elements * perElement * quint64(m_referenceSize)))
            return fail(QStringLiteral("a property-list container runs past the data"));
        // A container inside itself is a cycle; the depth bound would end it, but later.
        if (m_inProgress[size_t(index)])
            return fail(QStringLiteral("the property list is nested too deeply"));
        m_inProgress[size_t(index)] = true;
        auto result =
            dictionary ? dictionaryValue(start, *elements, depth) : arrayValue(start, *elements, depth);
        m_inProgress[size_t(index)] = false;
        return result;
    }

    Result<json, QString> arrayValue(qsizetype start, quint64 elements, int depth)
    {
        json array = json::array();
        for (quint64 i = 0; i < elements; ++i) {
            auto ref = reference(start + qsizetype(i) * m_referenceSize);
            if (!ref)
                return fail(ref.error());
            auto value = object(*ref, depth + 1);
            if (!value)
                return fail(value.error());
            array.push_back(std::move(value).value());
        }
        return array;
    }

    Result<json, QString> dictionaryValue(qsizetype start, quint64 elements, int depth)
    {
        json dictionary = json::object();
        const qsizetype values = start + qsizetype(elements) * m_referenceSize;
        for (quint64 i = 0; i < elements; ++i) {
            auto keyRef = reference(start + qsizetype(i) * m_referenceSize);
            if (!keyRef)
                return fail(keyRef.error());
            auto key = text(*keyRef);
            if (!key)
                return fail(key.error());
            if (dictionary.contains(*key))
                return fail(QStringLiteral("a property-list dictionary repeats a key"));
            auto valueRef = reference(values + qsizetype(i) * m_referenceSize);
            if (!valueRef)
                return fail(valueRef.error());
            auto value = object(*valueRef, depth + 1);
            if (!value)
                return fail(value.error());
            dictionary[*key] = std::move(value).value();
        }
        return dictionary;
    }

    QByteArrayView m_data;
    int m_maximumDepth;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    qsizetype m_table = 0;
    quint64 m_objectCount = 0;
    quint64 m_visitBudget = 0;
    quint64 m_textBudget = 0;
    std::vector<bool> m_inProgress;
};

} // namespace

Result<json, QString> jsonFromBinaryPropertyList(QByteArrayView data, int maximumDepth)
{
    return Reader(data, maximumDepth).read();
}

} // namespace vz::detail
