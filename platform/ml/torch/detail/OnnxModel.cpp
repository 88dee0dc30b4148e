/*
 * Decodes the weight-bearing part of an ONNX protobuf by descending through its nested messages.
 * readOnnxModel opens a cursor over the whole input, finds the graph field and passes its bytes to
 * readGraph, which hands nodes and initializers to their own readers; readNode in turn calls
 * readAttribute. At each level a loop reads a key and then consumes or skips that field's value,
 * so the cursor stands at a key again when the loop repeats. A failure at any depth throws
 * Malformed, which readOnnxModel turns into the result's error text.
 */
#include "platform/ml/torch/detail/OnnxModel.h"

#include <bit>
#include <cstring>
#include <limits>

namespace vz::ml::kokoro::onnx {

namespace {

// Carries an error's text up through the nested readers to the one catch in readOnnxModel.
struct Malformed {
    std::string what;
};

// Protobuf's group markers, wire types 3 and 4, are absent and key() refuses them, so skipping a
// field never has to recurse.
enum Wire { varintWire = 0, fixed64Wire = 1, lengthWire = 2, fixed32Wire = 5 };

// A dimension list longer than any network's tensors is refused rather than kept.
constexpr std::size_t maxDims = 32;

// One message's bytes; `where` names it in errors ("graph.node[3]").
class Message {
public:
    Message(std::span<const char> bytes, std::string where)
        : m_at(reinterpret_cast<const unsigned char*>(bytes.data())), m_end(m_at + bytes.size()),
          m_where(std::move(where))
    {
    }

    bool atEnd() const { return m_at == m_end; }
    const std::string& where() const { return m_where; }

    // The next field's number and wire type.
    std::pair<std::uint32_t, int> key()
    {
        // The low three bits are the wire type and the rest the field number: key 58 is 7 << 3 |
        // 2, field 7 with a length, which is how a model's graph is introduced.
        const std::uint64_t k = varint("a field key");
        const std::uint64_t number = k >> 3;
        const int wire = int(k & 7);
        // 2^29 − 1 is protobuf's highest field number; the bound also makes the narrowing to 32
        // bits below lossless.
        if (number == 0 || number > (std::uint64_t(1) << 29) - 1)
            fail("has a field numbered " + std::to_string(number));
        if (wire != varintWire && wire != fixed64Wire && wire != lengthWire && wire != fixed32Wire)
            fail("has field " + std::to_string(number) + " of wire type " + std::to_string(wire) +
                 ", which this reader does not take");
        return {std::uint32_t(number), wire};
    }

    // Seven bits a byte, lowest group first, the high bit saying that more follow: the bytes AC 02
    // give 44 + (2 << 7) = 300. `what` only words the error.
    std::uint64_t varint(const char* what)
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (m_at == m_end)
                fail(std::string("is truncated inside ") + what);
            const unsigned char b = *m_at++;
            // The tenth byte lands at shift 63, where one bit is left; a larger value, a
            // continuation bit included, would not fit.
            if (shift == 63 && b > 1)
                fail(std::string("has a varint of more than 64 bits in ") + what);
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        fail(std::string("has a varint of more than ten bytes in ") + what);
    }

    // Returns a view of the next length-prefixed value and moves past it; `field` only words the
    // error.
    std::span<const char> lengthDelimited(std::uint32_t field)
    {
        const std::uint64_t length = varint("a length");
        // The length is compared with the bytes left before the pointer moves and no sum is
        // formed, so a length near 2^64 cannot wrap around.
        if (length > std::uint64_t(m_end - m_at))
            fail("has field " + std::to_string(field) + " of " + std::to_string(length) +
                 " bytes, but only " + std::to_string(m_end - m_at) + " are left");
        const auto* start = reinterpret_cast<const char*>(m_at);
        m_at += length;
        return {start, std::size_t(length)};
    }

    std::uint32_t fixed32()
    {
        if (m_end - m_at < 4)
            fail("is truncated inside a 32-bit value");
        // Built from the highest byte down, so the result does not depend on the host's byte
        // order: 00 00 80 3F gives 0x3F800000, the float 1.0.
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | m_at[i];
        m_at += 4;
        return v;
    }

    // Moves past a value with the same bounds checks as reading it. The default case can assume 32
    // bits because key() lets no other wire type through.
    void skip(std::uint32_t field, int wire)
    {
        switch (wire) {
        case varintWire:
            varint("a skipped value");
            return;
        case fixed64Wire:
            if (m_end - m_at < 8)
                fail("is truncated inside a 64-bit value");
            m_at += 8;
            return;
        case lengthWire:
            lengthDelimited(field);
            return;
        default:
            fixed32();
        }
    }

    // Called before a known field's value is read: decoding it under the wrong wire type would
    // leave the cursor in the middle of a value.
    void expect(std::uint32_t field, int wire, int wanted) const
    {
        if (wire != wanted)
            fail("has field " + std::to_string(field) + " of wire type " + std::to_string(wire) +
                 ", expected " + std::to_string(wanted));
    }

    [[noreturn]] void fail(const std::string& what) const { throw Malformed{m_where + " " + what}; }

private:
    const unsigned char* m_at;
    const unsigned char* m_end;
    std::string m_where;
};

std::string_view text(std::span<const char> bytes)
{
    return {bytes.data(), bytes.size()};
}

float floatFromBits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// A repeated int64 field, packed or one value per key.
void readInts(Message& m, std::uint32_t field, int wire, std::vector<std::int64_t>& into, std::size_t limit)
{
    // The limit is tested before each push against the whole of `into`, so it holds across
    // repeated keys and packed runs together.
    const auto add = [&](std::uint64_t v) {
        if (into.size() >= limit)
            m.fail("has more than " + std::to_string(limit) + " values in field " + std::to_string(field));
        into.push_back(std::int64_t(v));
    };
    if (wire == varintWire) {
        add(m.varint("an integer"));
        return;
    }
    m.expect(field, wire, lengthWire);
    // The packed run gets a cursor of its own, so an integer cut off at the run's end is an error
    // instead of borrowing bytes from the next field.
    Message packed(m.lengthDelimited(field), m.where() + " field " + std::to_string(field));
    while (!packed.atEnd())
        add(packed.varint("a packed integer"));
}

OnnxTensor readTensor(std::span<const char> bytes, const std::string& where)
{
    Message m(bytes, where);
    OnnxTensor t;
    // Records that the field was present, not that it had values: an empty float_data beside
    // raw_data is still refused below.
    bool hasFloats = false;
    while (!m.atEnd()) {
        const auto [field, wire] = m.key();
        switch (field) {
        case 1: // dims
            readInts(m, field, wire, t.dims, maxDims);
            break;
        case 2: // data_type
            m.expect(field, wire, varintWire);
            t.dataType = std::int32_t(m.varint("the data type"));
            break;
        case 3: // segment
            m.fail("is a segment of a tensor, which this reader does not take");
        case 4: // float_data
            hasFloats = true;
            if (wire == fixed32Wire) {
                t.floats.push_back(floatFromBits(m.fixed32()));
            } else {
                m.expect(field, wire, lengthWire);
                const std::span<const char> packed = m.lengthDelimited(field);
                if (packed.size() % 4)
                    m.fail("has packed float_data of " + std::to_string(packed.size()) +
                           " bytes, not a multiple of 4");
                for (std::size_t i = 0; i < packed.size(); i += 4) {
                    std::uint32_t bits = 0;
                    for (int b = 3; b >= 0; --b)
                        bits = bits << 8 | std::uint8_t(packed[i + std::size_t(b)]);
                    t.floats.push_back(floatFromBits(bits));
                }
            }
            break;
        case 8: // name
            m.expect(field, wire, lengthWire);
            t.name = text(m.lengthDelimited(field));
            break;
        case 9: // raw_data
            m.expect(field, wire, lengthWire);
            // Kept as a view in file order, and it may start at any address, so floats should be
            // copied out of it rather than read through a float pointer.
            t.raw = m.lengthDelimited(field);
            t.hasRaw = true;
            break;
        case 13: // external_data
            m.fail("keeps its data in another file, which is refused");
        case 14: // data_location
            m.expect(field, wire, varintWire);
            // Location 0 is protobuf's default, the data stored in this message.
            if (m.varint("the data location") != 0)
                m.fail("keeps its data in another file, which is refused");
            break;
        default:
            m.skip(field, wire);
        }
    }
    // The checks across fields wait until the loop ends, because protobuf fields may come in any
    // order and dims may follow the data.
    for (std::int64_t d : t.dims)
        if (d < 0)
            m.fail("has the negative dimension " + std::to_string(d));
    if (t.hasRaw && hasFloats)
        m.fail("has both raw_data and float_data");
    // Only float32 has its size checked: dims {2, 3} need 6 · 4 = 24 bytes, and no dims at all
    // need 4. Other types are returned as read, so a caller must look at dataType before using the
    // values.
    if (t.dataType == floatType) {
        const std::int64_t count = t.elementCount();
        if (count < 0)
            m.fail("has dimensions whose product overflows");
        const std::uint64_t have =
            t.hasRaw ? std::uint64_t(t.raw.size()) : std::uint64_t(t.floats.size()) * 4;
        if (have != std::uint64_t(count) * 4)
            m.fail("holds " + std::to_string(have) + " bytes of float32, its dimensions need " +
                   std::to_string(std::uint64_t(count) * 4));
    }
    return t;
}

// Fills whichever value fields are present and stores `type` without comparing the two; a field
// that was not in the message keeps its default.
OnnxAttribute readAttribute(std::span<const char> bytes, const std::string& where)
{
    Message m(bytes, where);
    OnnxAttribute a;
    while (!m.atEnd()) {
        const auto [field, wire] = m.key();
        switch (field) {
        case 1:
            m.expect(field, wire, lengthWire);
            a.name = text(m.lengthDelimited(field));
            break;
        case 2:
            m.expect(field, wire, fixed32Wire);
            a.f = floatFromBits(m.fixed32());
            break;
        case 3:
            m.expect(field, wire, varintWire);
            a.i = std::int64_t(m.varint("an integer"));
            break;
        case 4:
            m.expect(field, wire, lengthWire);
            a.s = text(m.lengthDelimited(field));
            break;
        case 8:
            // Bounds the list at 65536 integers, which limits the memory one attribute can claim.
            readInts(m, field, wire, a.ints, 1 << 16);
            break;
        case 20:
            m.expect(field, wire, varintWire);
            a.type = std::int32_t(m.varint("the attribute type"));
            break;
        default: // tensors, graphs and the rest: skipped whole, never parsed
            m.skip(field, wire);
        }
    }
    return a;
}

OnnxNode readNode(std::span<const char> bytes, const std::string& where)
{
    Message m(bytes, where);
    OnnxNode n;
    while (!m.atEnd()) {
        const auto [field, wire] = m.key();
        switch (field) {
        // Names are appended in file order, empty ones too: ONNX writes an empty name for an
        // omitted optional input, and dropping it would shift the positions after it.
        case 1:
        case 2:
            m.expect(field, wire, lengthWire);
            (field == 1 ? n.inputs : n.outputs).push_back(text(m.lengthDelimited(field)));
            break;
        case 3:
            m.expect(field, wire, lengthWire);
            n.name = text(m.lengthDelimited(field));
            break;
        case 4:
            m.expect(field, wire, lengthWire);
            n.opType = text(m.lengthDelimited(field));
            break;
        case 5:
            m.expect(field, wire, lengthWire);
            // The index in the error path is the count before this one is added, so the first is
            // attribute[0].
            n.attributes.push_back(readAttribute(
                m.lengthDelimited(field), where + ".attribute[" + std::to_string(n.attributes.size()) + "]"));
            break;
        case 7:
            m.expect(field, wire, lengthWire);
            n.domain = text(m.lengthDelimited(field));
            break;
        default:
            m.skip(field, wire);
        }
    }
    return n;
}

OnnxGraph readGraph(std::span<const char> bytes)
{
    Message m(bytes, "graph");
    OnnxGraph g;
    while (!m.atEnd()) {
        const auto [field, wire] = m.key();
        if (field == 1) {
            m.expect(field, wire, lengthWire);
            g.nodes.push_back(
                readNode(m.lengthDelimited(field), "graph.node[" + std::to_string(g.nodes.size()) + "]"));
        } else if (field == 5) {
            m.expect(field, wire, lengthWire);
            g.initializers.push_back(
                readTensor(m.lengthDelimited(field),
                           "graph.initializer[" + std::to_string(g.initializers.size()) + "]"));
        } else {
            m.skip(field, wire);
        }
    }
    return g;
}

} // namespace

std::int64_t OnnxTensor::elementCount() const
{
    // Starting from 1 gives a tensor without dims, a scalar, its one element.
    std::int64_t count = 1;
    for (std::int64_t d : dims) {
        // The bound is a quarter of the int64 range, so the caller's count times 4 bytes fits as
        // well; dividing by d avoids forming the product that might overflow.
        if (d < 0 || (d > 0 && count > std::numeric_limits<std::int64_t>::max() / 4 / d))
            return -1;
        count *= d;
    }
    return count;
}

const OnnxAttribute* OnnxNode::attribute(std::string_view wanted) const
{
    // The first attribute of that name wins. The pointer is into this node's vector and dies with
    // it or when the vector reallocates.
    for (const OnnxAttribute& a : attributes)
        if (a.name == wanted)
            return &a;
    return nullptr;
}

OnnxReadResult readOnnxModel(std::span<const char> bytes)
{
    OnnxReadResult result;
    try {
        Message m(bytes, "the model");
        bool haveGraph = false;
        while (!m.atEnd()) {
            const auto [field, wire] = m.key();
            if (field != 7) {
                m.skip(field, wire);
                continue;
            }
            m.expect(field, wire, lengthWire);
            // A protobuf parser would merge a repeated message field; here a second graph is an
            // error.
            if (haveGraph)
                m.fail("has more than one graph");
            result.graph = readGraph(m.lengthDelimited(field));
            haveGraph = true;
        }
        if (!haveGraph)
            m.fail("has no graph");
    } catch (const Malformed& e) {
        // A graph may already be stored when a later field fails, so it is dropped: a result with
        // an error has an empty graph.
        result.graph = {};
        result.error = e.what;
    }
    return result;
}

} // namespace vz::ml::kokoro::onnx
