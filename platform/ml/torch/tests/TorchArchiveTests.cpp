// The archive reader on archives laid out as torch.save writes them, and on damaged or hostile ones.
#include "platform/ml/torch/detail/TorchArchive.h"
#include "platform/ml/torch/tests/TorchSaveWriter.h"

#include <torch/csrc/jit/serialization/pickle.h>

#include <gtest/gtest.h>

using namespace vz::ml::kokoro;
using namespace vz::ml::kokoro::torchsave;

using namespace std::string_literals;

namespace {

// The span borrows the vector's bytes. A temporary passed through here dies at the end of the full
// expression, and the tests look at tensors after that, so a result must not point into the
// archive bytes.
std::span<const char> view(const std::vector<char>& v)
{
    return {v.data(), v.size()};
}

// A pickle program (without its stop opcode) in an archive with one float storage "0" of 4 elements.
std::vector<char> programArchive(const std::string& program)
{
    // The record is 4 * 4 = 16 bytes, the limit that the out-of-range cases below are measured
    // against.
    const float values[4] = {1, 2, 3, 4};
    // The writer already starts with the protocol header and archive() appends the stop opcode, so
    // the program holds neither.
    PickleWriter w;
    w.out += program;
    return archive("archive", w, {{"0", std::string(reinterpret_cast<const char*>(values), sizeof values)}});
}

// A tensor over storage "0" (4 floats) with the given size and stride tuples, as pickle text.
std::string tensorProgram(const std::string& size, const std::string& stride, int elements = 4)
{
    // The NUL bytes survive only because the s suffix builds the string by length. The literals
    // are split where the next character would be absorbed into an escape: "0" after \0, and the c
    // of collections after \x89. Each X is followed by a four-byte little-endian length, so a
    // changed name needs a new length. The element count is the one-byte operand of K and must fit
    // in 0 to 255.
    return "ctorch._utils\n_rebuild_tensor_v2\n((X\x07\0\0\0storagectorch\nFloatStorage\nX\x01\0\0\0"
           "0"
           "X\x06\0\0\0cuda:0K"s +
           std::string(1, char(elements)) + "tQK\x00"s + size + stride + "\x89" +
           "ccollections\nOrderedDict\n)RtR";
}

} // namespace

TEST(TorchArchive, ReadsStateDictsAsTorchSaveWritesThem)
{
    const at::Tensor a = at::arange(6, at::kFloat).view({2, 3});
    const at::Tensor b = at::tensor({7.5f});
    const at::Tensor c = at::arange(4, at::kLong);
    // Counts storages in the order they are pickled: w gets "cpu", b gets "cuda:0" and n gets
    // "cpu".
    int storage = 0;
    const auto archiveBytes =
        torchSaveStateDicts({{"first", {{"w", a}, {"b", b}}}, {"second", {{"n", c}}}},
                            [&](std::size_t) { return storage++ % 2 ? "cuda:0" : "cpu"; });
    const TorchArchiveResult r = readTorchArchive(view(archiveBytes));
    ASSERT_EQ(r.error, "");
    const PickleDict* top = r.root.dict();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->size(), 2u);
    EXPECT_EQ((*top)[0].first, "first");
    const PickleDict* first = (*top)[0].second.dict();
    ASSERT_TRUE(first && first->size() == 2);
    // The writer's default prefix comes back unchanged, as the reader does not strip it.
    EXPECT_EQ((*first)[0].first, "module.w");
    ASSERT_TRUE((*first)[0].second.tensor());
    EXPECT_TRUE(at::equal(*(*first)[0].second.tensor(), a));
    EXPECT_TRUE((*first)[1].second.tensor()->device().is_cpu()); // tagged "cuda:0"
    EXPECT_TRUE(at::equal(*(*first)[1].second.tensor(), b));
    EXPECT_TRUE(at::equal(*(*(*top)[1].second.dict())[0].second.tensor(), c));

    // LibTorch's own writer: plain dicts, memoised storages.
    c10::impl::GenericDict dict(c10::StringType::get(), c10::TensorType::get());
    // The transpose has sizes {3, 2} and strides {1, 3}, so its rows are 0 3, 1 4 and 2 5. A
    // reader that ignored strides would return 0 1, 2 3 and 4 5.
    dict.insert("x", a.t()); // a non-contiguous view of one storage
    dict.insert("y", a);
    const TorchArchiveResult own = readTorchArchive(view(torch::jit::pickle_save(dict)));
    ASSERT_EQ(own.error, "");
    ASSERT_EQ(own.root.dict()->size(), 2u);
    EXPECT_TRUE(at::equal(*(*own.root.dict())[0].second.tensor(), a.t()));
    EXPECT_TRUE(at::equal(*(*own.root.dict())[1].second.tensor(), a));
}

TEST(TorchArchive, DamagedOrHostileArchivesAreErrors)
{
    const std::vector<char> good = torchSaveTensor(at::arange(64, at::kFloat));
    // The undamaged archive must read first, otherwise the failures below would prove nothing
    // about the damage.
    ASSERT_EQ(readTorchArchive(view(good)).error, "");
    std::vector<char> flipped = good;
    // The first match is the name in the local header, as the directory comes last. Six bytes pass
    // the name and four the extra field's id and size. Padding is at most 63 bytes, so 100 more
    // lands between 37 and 100 bytes into the 256-byte storage.
    flipped[std::size_t(std::search(flipped.begin(), flipped.end(), "data/0", "data/0" + 6) -
                        flipped.begin()) +
            6 + 4 + 100] ^= 1; // a byte of the storage, past its local header and padding
    std::vector<char> compressed = good;
    const char central[] = "PK\x01\x02";
    // The method follows the signature (4), two versions (2 + 2) and the flags (2), hence offset
    // 10. The local header still says stored, so only the directory entry shows the change.
    compressed[std::size_t(std::search(compressed.begin(), compressed.end(), central, central + 4) -
                           compressed.begin()) +
               10] = 8; // the first record's method in the central directory: deflate
    // Forty empty lists are pushed, then 39 appends fold each into the one beneath, leaving one
    // list 40 deep. With three, "]]]aa" gives [[[]]].
    std::string nested;
    for (int i = 0; i < 40; ++i)
        nested += "]";
    for (int i = 0; i < 39; ++i)
        nested += "a";

    struct Case {
        const char* name;
        std::vector<char> bytes;
        const char* error;
    };
    // Cutting 40 bytes removes the whole 22-byte end record. The cases without a stop opcode or a
    // storage record call storedZip directly, because archive() and programArchive() would add
    // them. Sizes (2, 2) with strides (3, 1) reach element 1*3 + 1*1 = 4, one past the last index,
    // 3. Nine floats need 36 bytes of a 16-byte record. The self-nesting program memoises a list,
    // fetches it again and appends it to itself.
    const std::vector<Case> cases{
        {"legacy format", {'\x80', '\x02', 'K', '\x01', '.'}, "is not a zip-format torch.save archive"},
        {"truncated", std::vector<char>(good.begin(), good.end() - 40), "no end of central directory"},
        {"bit flip", flipped, "fails its checksum"},
        {"compressed", compressed, "compressed record"},
        {"a call torch never pickles", programArchive("cos\nsystem\n(X\x02\0\0\0lstR"s), "calls os.system"},
        {"an unknown opcode", programArchive("\xff"), "opcode 0xff"},
        {"empty", std::vector<char>(), "is not a zip-format"},
        {"no stop", storedZip({{"archive/data.pkl", "\x80\x02K\x01"}}), "without its stop opcode"},
        {"view past the storage", programArchive(tensorProgram("K\x05\x85", "K\x01\x85")),
         "outside its storage"},
        {"stride past the storage", programArchive(tensorProgram("K\x02K\x02\x86", "K\x03K\x01\x86")),
         "outside its storage"},
        {"storage larger than its record", programArchive(tensorProgram("K\x01\x85", "K\x01\x85", 9)),
         "more elements than its record"},
        {"missing storage record",
         storedZip({{"archive/data.pkl", "\x80\x02" + tensorProgram("K\x01\x85", "K\x01\x85") + "."}}),
         "no record"},
        {"deep nesting", programArchive(nested), "nests containers too deeply"},
        {"self nesting",
         programArchive("]q\x00h\x00"
                        "a"s),
         "inside itself"},
        {"memo never written", programArchive("h\x05"), "memo entry it never wrote"},
        {"empty stack", programArchive("0"), "empty stack"},
        {"integer key", programArchive("}K\x01K\x02s"), "key that is not a string"},
    };
    for (const Case& c : cases) {
        const TorchArchiveResult r = readTorchArchive(view(c.bytes));
        // A fragment of the message is enough; an archive that reads without error fails here too.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
    // The well-formed tensor program itself reads.
    const TorchArchiveResult ok =
        readTorchArchive(view(programArchive(tensorProgram("K\x02K\x02\x86", "K\x02K\x01\x86"))));
    // Strides (2, 1) stay within the four floats, so the rejections above come from their operands
    // and not from the hand-written program.
    ASSERT_EQ(ok.error, "");
    EXPECT_TRUE(at::equal(*ok.root.tensor(), at::arange(1, 5, at::kFloat).view({2, 2})));
}
