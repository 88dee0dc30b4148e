/*
 * Checks how safetensors bytes are opened and read: an eight-byte little-endian header length, a
 * JSON header, then the tensor data. Failures belong to three stages. A broken length or header
 * fails the opening, an unusable entry is dropped and later reads as missing, and a bad byte range
 * fails when that tensor is read. Files are built in memory, apart from one round trip through
 * disk.
 */
#include "neural-g2p/detail/SafetensorsLoader.h"
#include "neural-g2p/tests/SafetensorsTestFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using vz::testing::headerAndData;

namespace {

// Builds the length alone, so that a case can claim a length its content does not have. 100
// becomes the byte 0x64 and seven zeros.
QByteArray lengthField(uint64_t n)
{
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = char((n >> (8 * i)) & 0xFF);
    return out;
}

QByteArray floatBytes(std::initializer_list<float> values)
{
    QByteArray out;
    for (float v : values)
        out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

} // namespace

TEST(SafetensorsLoader, RejectsBrokenFilesWithTheirTexts)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        DrovineError::Kind kind;
        QString description; // empty: the JSON reader's own text
    };
    // Seven bytes is one short of the length field. With the largest length, 8 + length wraps
    // round to 7, which would pass a simple comparison with the file's ten bytes. "[1,2]" parses
    // as JSON and so fails differently from a header that does not parse.
    const Case cases[] = {
        {"empty file", QByteArray(), DrovineError::Kind::invalidSafetensors,
         "Invalid safetensors file: File too small"},
        {"seven bytes", QByteArray(7, '\0'), DrovineError::Kind::invalidSafetensors,
         "Invalid safetensors file: File too small"},
        {"header longer than the file", lengthField(100) + "{}", DrovineError::Kind::invalidSafetensors,
         "Invalid safetensors file: Header exceeds file size"},
        {"length that overflows", lengthField(~uint64_t(0)) + "{}", DrovineError::Kind::invalidSafetensors,
         "Invalid safetensors file: Header exceeds file size"},
        {"header not an object", headerAndData("[1,2]", {}), DrovineError::Kind::invalidSafetensors,
         "Invalid safetensors file: Invalid header JSON"},
        {"empty header", lengthField(0), DrovineError::Kind::headerNotJson, {}},
        {"truncated header JSON",
         headerAndData("{\"a\": {\"dtype\": ", {}),
         DrovineError::Kind::headerNotJson,
         {}},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, since all cases share the assertions below.
        SCOPED_TRACE(c.name);
        auto r = SafetensorsLoader::fromBytes(c.bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.kind);
        if (!c.description.isEmpty())
            EXPECT_EQ(r.error().description(), c.description);
        else
            EXPECT_FALSE(r.error().description().isEmpty());
    }
}

TEST(SafetensorsLoader, MissingFileIsTheSystemsReadError)
{
    auto r = SafetensorsLoader::open(QStringLiteral("/nonexistent/drovine.safetensors"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, DrovineError::Kind::fileUnreadable);
}

TEST(SafetensorsLoader, KeepsOnlyWellFormedFloatEntries)
{
    // The data is eight bytes, and ranges may overlap: "good" and "odd" both start at 0. Entries
    // of another type, with three offsets, a non-numeric shape or missing fields are left out
    // without failing the file.
    const std::string header = R"({
        "__metadata__": {"format": "pt"},
        "good": {"dtype": "F32", "shape": [2], "data_offsets": [0, 8]},
        "half": {"dtype": "F16", "shape": [2], "data_offsets": [0, 4]},
        "three": {"dtype": "F32", "shape": [1], "data_offsets": [0, 4, 8]},
        "badshape": {"dtype": "F32", "shape": ["x"], "data_offsets": [0, 4]},
        "nodtype": {"shape": [1], "data_offsets": [0, 4]},
        "empty": {},
        "number": 5,
        "odd": {"dtype": "F32", "shape": [9, 9], "data_offsets": [0, 6]},
        "none": {"dtype": "F32", "shape": [0], "data_offsets": [4, 4]}
    })";
    auto r = SafetensorsLoader::fromBytes(headerAndData(header, floatBytes({1.5f, -2.0f})));
    ASSERT_TRUE(r.ok());
    // The three kept are "good", "odd" and "none".
    EXPECT_EQ(r->tensors().size(), 3);
    EXPECT_EQ(r->floats("good").value(), (std::vector<float>{1.5f, -2.0f}));
    // Shape is not compared: six bytes are one float, whatever the header claims.
    EXPECT_EQ(r->floats("odd").value(), std::vector<float>{1.5f});
    // An empty range is a tensor with no values, not a missing one.
    EXPECT_TRUE(r->floats("none").value().empty());
    // "absent" is not in the header at all; the dropped entries must give the same error text as
    // it does.
    for (const char* name :
         {"__metadata__", "half", "three", "badshape", "nodtype", "empty", "number", "absent"}) {
        auto f = r->floats(name);
        ASSERT_FALSE(f.ok()) << name;
        EXPECT_EQ(f.error().description(), QStringLiteral("Missing tensor: ") + name);
    }
}

TEST(SafetensorsLoader, EmptyHeaderObjectOpensWithNoTensors)
{
    auto r = SafetensorsLoader::fromBytes(headerAndData("{}", {}));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->tensors().isEmpty());
    // Eight bytes of length and two of "{}".
    EXPECT_EQ(r->dataStart(), 10);
    EXPECT_EQ(r->floats("x").error().kind, DrovineError::Kind::missingTensor);
}

TEST(SafetensorsLoader, RefusesByteRangesOutsideTheFile)
{
    // Against eight data bytes, "past_end" asks for sixteen. "huge" spans just 7 bytes, but adding
    // the data start to its offsets overflows 64 bits. For "wraps", end minus begin is 2^64 - 2,
    // which wraps to -2.
    const std::string header = R"({
        "past_end": {"dtype": "F32", "shape": [4], "data_offsets": [0, 16]},
        "reversed": {"dtype": "F32", "shape": [1], "data_offsets": [8, 4]},
        "negative": {"dtype": "F32", "shape": [1], "data_offsets": [-4, 0]},
        "huge": {"dtype": "F32", "shape": [1], "data_offsets": [9223372036854775800, 9223372036854775807]},
        "wraps": {"dtype": "F32", "shape": [1], "data_offsets": [-9223372036854775807, 9223372036854775807]}
    })";
    auto r = SafetensorsLoader::fromBytes(headerAndData(header, floatBytes({1.0f, 2.0f})));
    // The ranges are well-formed numbers, so opening succeeds and the refusal comes from floats.
    ASSERT_TRUE(r.ok());
    for (const char* name : {"past_end", "reversed", "negative", "huge", "wraps"}) {
        auto f = r->floats(name);
        ASSERT_FALSE(f.ok()) << name;
        EXPECT_EQ(f.error().kind, DrovineError::Kind::invalidSafetensors) << name;
        EXPECT_TRUE(f.error().description().startsWith("Invalid safetensors file: ")) << name;
    }
}

TEST(SafetensorsLoader, ReadsAFileWrittenByTheTestWriter)
{
    // The directory is deleted with this object; r is declared later and so is destroyed first.
    QTemporaryDir dir;
    const QString path = dir.filePath("t.safetensors");
    // "a" takes bytes 0 to 12 and "b" 12 to 16, so reading "b" checks an offset other than zero.
    ASSERT_TRUE(vz::testing::writeBytes(path, vz::testing::safetensorsBytes({{"a", {1, 2, 3}}, {"b", {4}}})));
    auto r = SafetensorsLoader::open(path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->floats("a").value(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(r->floats("b").value(), (std::vector<float>{4}));
}
