/*
 * Turns the bytes of a zip-format torch.save archive into a tree of plain values and CPU tensors.
 * readStoredZip walks the zip directory, checks each record's checksum and maps names to views of
 * the input; readTorchArchive then finds the pickle and its folder prefix among them and runs an
 * Unpickler over it. The Unpickler is a small stack machine that knows a fixed set of opcodes and
 * function names and calls no Python. Storages are copied out of their records when the first
 * tensor needs them. Refusals come back as text in the result's error, and the record map has to
 * stay alive while the pickle runs.
 */
#include "platform/ml/torch/detail/TorchArchive.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>

namespace vz::ml::kokoro {

namespace {

// --- zip ------------------------------------------------------------------------------------------------

std::uint64_t littleEndian(const char* p, int bytes)
{
    // Takes the highest byte first, so the host's order does not matter: 50 4B 03 04 reads as
    // 0x04034b50. `bytes` may be at most 8.
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | std::uint8_t(p[i]);
    return v;
}

// Bounds test and read are separate: u() checks nothing itself, so a has() covering the range, or
// an equal argument about the size, must come first.
struct Reader {
    std::span<const char> bytes;
    // Subtracts instead of adding, since at + n could wrap for 64-bit values from the file: with
    // 100 bytes, at = 90 and n = 20 fail because 20 > 10.
    bool has(std::uint64_t at, std::uint64_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
    std::uint64_t u(std::uint64_t at, int n) const { return littleEndian(bytes.data() + at, n); }
};

constexpr std::uint32_t localSignature = 0x04034b50, centralSignature = 0x02014b50, endSignature = 0x06054b50,
                        end64Signature = 0x06064b50, end64LocatorSignature = 0x07064b50;

} // namespace

ZipRecords readStoredZip(std::span<const char> bytes)
{
    ZipRecords out;
    const Reader r{bytes};
    // Drops the records gathered so far, so a result with an error has none.
    const auto bad = [&](std::string what) {
        out.records.clear();
        out.error = std::move(what);
        return out;
    };
    // 22 bytes is an end record with an empty comment; the size also keeps the subtraction that
    // starts the search from wrapping.
    if (bytes.size() < 22)
        return bad("is not a zip archive (too short)");
    // The end record sits within the last 64 KiB + 22 bytes (its comment is at most 65535 bytes).
    std::uint64_t end = std::numeric_limits<std::uint64_t>::max();
    // For a file of 100000 bytes the search stops at 34443; a file of 65557 bytes or fewer is
    // searched down to its start.
    const std::uint64_t lowest = bytes.size() > 65557 ? bytes.size() - 65557 : 0;
    // Goes backwards, so the match nearest the end of the file is taken. The loop leaves at
    // `lowest` before decrementing, because an unsigned position of 0 would wrap.
    for (std::uint64_t at = bytes.size() - 22;; --at) {
        if (r.u(at, 4) == endSignature) {
            end = at;
            break;
        }
        if (at == lowest)
            break;
    }
    if (end == std::numeric_limits<std::uint64_t>::max())
        return bad("is not a zip archive (no end of central directory)");
    // These are the classic 16-bit and 32-bit fields, too narrow for a large archive; a zip64
    // record, where there is one, replaces all three.
    std::uint64_t entries = r.u(end + 10, 2), directorySize = r.u(end + 12, 4),
                  directoryOffset = r.u(end + 16, 4);
    // The zip64 locator is 20 bytes long and stands directly before the end record; the 8 bytes at
    // its offset 8 say where the zip64 end record starts.
    if (end >= 20 && r.u(end - 20, 4) == end64LocatorSignature) {
        const std::uint64_t at = r.u(end - 20 + 8, 8);
        if (!r.has(at, 56) || r.u(at, 4) != end64Signature)
            return bad("has a damaged zip64 end record");
        entries = r.u(at + 32, 8);
        directorySize = r.u(at + 40, 8);
        directoryOffset = r.u(at + 48, 8);
    }
    // A directory entry takes at least 46 bytes, so 920 bytes admit at most 20 entries. This keeps
    // an absurd entry count from driving the loop.
    if (!r.has(directoryOffset, directorySize) || entries > directorySize / 46)
        return bad("has a central directory outside the file");
    std::uint64_t at = directoryOffset;
    for (std::uint64_t i = 0; i < entries; ++i) {
        if (!r.has(at, 46) || r.u(at, 4) != centralSignature)
            return bad("has a damaged central directory");
        const std::uint64_t method = r.u(at + 10, 2), crc = r.u(at + 16, 4);
        std::uint64_t compressed = r.u(at + 20, 4), size = r.u(at + 24, 4);
        const std::uint64_t nameLength = r.u(at + 28, 2), extraLength = r.u(at + 30, 2),
                            commentLength = r.u(at + 32, 2);
        std::uint64_t local = r.u(at + 42, 4);
        // The three lengths are 16-bit values, so their sum cannot overflow, and `at` + 46 is
        // already known to lie within the file.
        if (!r.has(at + 46, nameLength + extraLength + commentLength))
            return bad("has a damaged central directory");
        std::string name(bytes.data() + at + 46, nameLength);
        // Zip64 sizes and offset, in this order, for the fields that overflowed.
        for (std::uint64_t e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
            // An extra field is a 2-byte id, a 2-byte length and then its data; ids other than 1,
            // which marks zip64, are stepped over.
            const std::uint64_t id = r.u(e, 2), length = r.u(e + 2, 2);
            if (e + 4 + length > at + 46 + nameLength + extraLength)
                return bad("has a damaged zip64 field for " + name);
            if (id == 1) {
                std::uint64_t f = e + 4;
                // `f` advances only for a field that holds the marker 0xffffffff. If just the
                // offset overflowed, the first 8 bytes are the offset and both sizes keep their
                // 32-bit values.
                for (std::uint64_t* field : {&size, &compressed, &local})
                    if (*field == 0xffffffffu) {
                        if (f + 8 > e + 4 + length)
                            return bad("has a damaged zip64 field for " + name);
                        *field = r.u(f, 8);
                        f += 8;
                    }
            }
            e += 4 + length;
        }
        // `at` moves to the next entry here, while this entry's lengths are at hand; the checks
        // below use `local` and not `at`.
        at += 46 + nameLength + extraLength + commentLength;
        // A stored record's bytes are its content, which is what lets the result be a view of the
        // file with no buffer of its own.
        if (method != 0 || compressed != size)
            return bad("holds the compressed record " + name + ", which torch never writes");
        if (!r.has(local, 30) || r.u(local, 4) != localSignature)
            return bad("has a damaged local header for " + name);
        // The name and extra lengths are read again from the local header because they may differ
        // from the directory's: a header at 0 with a 16-byte name and 18 bytes of extra data puts
        // the record at 30 + 16 + 18 = 64.
        const std::uint64_t data = local + 30 + r.u(local + 26, 2) + r.u(local + 28, 2);
        if (!r.has(data, size))
            return bad("is truncated: record " + name + " ends past the end of the file");
        const std::span<const char> record = bytes.subspan(data, size);
        // zlib's crc32 takes at most 4 GiB a call.
        uLong check = crc32(0L, Z_NULL, 0);
        // Pieces of at most 1 GiB fit zlib's 32-bit length, and the running value is passed back
        // in so the pieces give one checksum. An empty record skips the loop and keeps the initial
        // value.
        for (std::uint64_t done = 0; done < size;) {
            const std::uint64_t n = std::min<std::uint64_t>(size - done, 1u << 30);
            check = crc32(check, reinterpret_cast<const Bytef*>(record.data() + done), uInt(n));
            done += n;
        }
        if (check != crc)
            return bad("is damaged: record " + name + " fails its checksum");
        // If a name occurs twice, the later directory entry replaces the earlier one.
        out.records[name] = record;
    }
    return out;
}

// --- pickle ---------------------------------------------------------------------------------------------

namespace {

// Translates the class name a pickle gives a storage into an element type; a name outside the
// table yields nothing, and persistentLoad refuses it.
std::optional<at::ScalarType> storageType(const std::string& name)
{
    static const std::map<std::string, at::ScalarType> types{
        {"FloatStorage", at::kFloat},       {"DoubleStorage", at::kDouble}, {"HalfStorage", at::kHalf},
        {"BFloat16Storage", at::kBFloat16}, {"LongStorage", at::kLong},     {"IntStorage", at::kInt},
        {"ShortStorage", at::kShort},       {"CharStorage", at::kChar},     {"ByteStorage", at::kByte},
        {"BoolStorage", at::kBool}};
    const auto it = types.find(name);
    if (it == types.end())
        return std::nullopt;
    return it->second;
}

// Runs one pickle program once: position, stack, marks and memo are not reset after run(). Globals
// are kept as names and compared with a fixed list in reduce(), so naming a function in the file
// does not load or call it.
class Unpickler {
public:
    Unpickler(std::span<const char> program, const std::map<std::string, std::span<const char>>& records,
              std::string prefix, bool bigEndian)
        : m_p(program), m_records(records), m_prefix(std::move(prefix)), m_bigEndian(bigEndian)
    {
    }

    // Executes opcodes until the stop opcode and returns the one value left on the stack. Both
    // kinds of exception become an error text with an empty value.
    TorchArchiveResult run()
    {
        try {
            while (true) {
                // Tested before every opcode, since a program without its stop opcode would
                // otherwise run past the end.
                if (m_at >= m_p.size())
                    throw Failure("the pickle ends without its stop opcode");
                const std::uint8_t op = std::uint8_t(m_p[m_at++]);
                if (op == '.')
                    break;
                step(op);
            }
            if (m_stack.size() != 1)
                throw Failure("the pickle leaves no single value");
            return {std::move(m_stack.back()), {}};
        } catch (const Failure& f) {
            return {{}, f.what};
        } catch (const std::exception& e) {
            // Reached by errors of the tensor library or the standard library, such as a failed
            // allocation, which are not Failure.
            return {{}, std::string("a tensor could not be built: ") + e.what()};
        }
    }

private:
    struct Failure {
        std::string what;
    };

    // Returns the next n bytes and moves past them. m_at never exceeds the program's size, so the
    // subtraction cannot wrap and a huge n simply fails.
    std::span<const char> take(std::uint64_t n)
    {
        if (n > m_p.size() - m_at)
            throw Failure("the pickle is truncated");
        const auto s = m_p.subspan(m_at, n);
        m_at += n;
        return s;
    }
    std::uint64_t unsignedArg(int n) { return littleEndian(take(std::uint64_t(n)).data(), n); }
    // Reads a newline-terminated argument, as the text form of a global uses, and steps over the
    // newline without returning it.
    std::string line()
    {
        const auto rest = m_p.subspan(m_at);
        const auto newline = std::find(rest.begin(), rest.end(), '\n');
        if (newline == rest.end())
            throw Failure("the pickle is truncated");
        std::string s(rest.begin(), newline);
        m_at += s.size() + 1;
        return s;
    }

    // Cannot reach below the innermost mark, so values pushed before it stay put until popToMark
    // removes the mark.
    PickleValue pop()
    {
        if (m_stack.size() <= floor())
            throw Failure("the pickle pops an empty stack");
        PickleValue v = std::move(m_stack.back());
        m_stack.pop_back();
        return v;
    }
    PickleValue& top()
    {
        if (m_stack.size() <= floor())
            throw Failure("the pickle reads an empty stack");
        return m_stack.back();
    }
    // The stack size at the innermost mark, or 0 without marks. As pop() stops here, a mark never
    // lies above the end of the stack, which popToMark needs for its iterators.
    std::size_t floor() const { return m_marks.empty() ? 0 : m_marks.back(); }
    // Moves out everything above the innermost mark, in the order it was pushed, and removes the
    // mark; with nothing above it the result is empty.
    std::vector<PickleValue> popToMark()
    {
        if (m_marks.empty())
            throw Failure("the pickle has no mark to pop to");
        const std::size_t mark = m_marks.back();
        m_marks.pop_back();
        std::vector<PickleValue> items(std::make_move_iterator(m_stack.begin() + std::ptrdiff_t(mark)),
                                       std::make_move_iterator(m_stack.end()));
        m_stack.resize(mark);
        return items;
    }
    void push(PickleValue v) { m_stack.push_back(std::move(v)); }

    // Containers nest at most a few levels in a checkpoint. Each one's depth is fixed when it is placed
    // in another, which may not change it afterwards: so no file can build a nesting deep enough to
    // overflow the stack when the values are freed.
    static const void* container(const PickleValue& v)
    {
        // The shared object's address is the container's identity: copies of a value on the stack
        // and in the memo give the same one. Values that are neither list nor dict give null.
        if (const PickleList* l = v.list())
            return l;
        return v.dict();
    }
    void adopt(const PickleValue& parent, const PickleValue& child)
    {
        // Inserting the child's entry below does not invalidate this reference, because an
        // unordered_map keeps its elements in place when it rehashes.
        Nesting& p = m_nesting[container(parent)];
        // Tested for plain children too, so a placed container is frozen against any addition, not
        // just against nesting.
        if (p.placed)
            throw Failure("the pickle changes a container after placing it in another");
        if (const void* c = container(child)) {
            if (c == container(parent))
                throw Failure("the pickle places a container inside itself");
            Nesting& n = m_nesting[c];
            // The child may still be placed in further containers, since its depth is now final. A
            // list without containers has depth 1, a dict holding it 2, and a tuple around that
            // dict 3.
            n.placed = true;
            p.depth = std::max(p.depth, n.depth + 1);
            if (p.depth > maxNesting)
                throw Failure("the pickle nests containers too deeply");
        }
    }
    // Builds lists and tuples alike, as both are stored as a PickleList and differ by the flag.
    // Items go through adopt(), so their depths count from the start.
    PickleValue list(std::vector<PickleValue> items, bool isTuple)
    {
        PickleValue v{std::make_shared<PickleList>()};
        v.isTuple = isTuple;
        // Nesting entries are keyed by address: were a dropped container freed, a new one could
        // get its address and inherit its entry.
        m_keep.push_back(std::get<std::shared_ptr<PickleList>>(v.value));
        for (PickleValue& item : items) {
            adopt(v, item);
            std::get<std::shared_ptr<PickleList>>(v.value)->push_back(std::move(item));
        }
        return v;
    }
    PickleValue tuple(std::vector<PickleValue> items) { return list(std::move(items), true); }
    PickleValue dict()
    {
        PickleValue v{std::make_shared<PickleDict>()};
        m_keep.push_back(std::get<std::shared_ptr<PickleDict>>(v.value));
        return v;
    }

    // Expects alternating keys and values, with the dict they belong to on top of the stack once
    // they are popped. Pairs are appended in order, so a repeated key adds a second entry and does
    // not replace the first.
    void setItems(std::vector<PickleValue> items)
    {
        if (items.size() % 2)
            throw Failure("the pickle sets a key without a value");
        PickleValue& target = top();
        auto* dict = std::get_if<std::shared_ptr<PickleDict>>(&target.value);
        if (!dict)
            throw Failure("the pickle sets items on something that is not a dict");
        for (std::size_t i = 0; i < items.size(); i += 2) {
            const std::string* key = items[i].string();
            if (!key)
                throw Failure("the pickle has a dict key that is not a string");
            // Must come before the value is moved from, because adopt() needs to see which
            // container it holds.
            adopt(target, items[i + 1]);
            (*dict)->emplace_back(*key, std::move(items[i + 1]));
        }
    }

    static std::int64_t integer(const PickleValue& v, const char* what)
    {
        if (const auto* i = std::get_if<std::int64_t>(&v.value))
            return *i;
        throw Failure(std::string("a tensor's ") + what + " is not an integer");
    }
    // Reads a size or stride; the cap of 16 entries bounds the number of dimensions before any are
    // converted.
    static std::vector<std::int64_t> integers(const PickleValue& v, const char* what)
    {
        const PickleList* l = v.list();
        if (!l || l->size() > 16)
            throw Failure(std::string("a tensor's ") + what + " is not a short tuple of integers");
        std::vector<std::int64_t> out;
        for (const PickleValue& e : *l)
            out.push_back(integer(e, what));
        return out;
    }

    // The storage's elements, copied once however many tensors view them.
    at::Tensor storage(const PickleStorage& ref)
    {
        // Tensors that share a storage in the checkpoint, such as tied weights, get the same
        // memory here.
        if (const auto it = m_storages.find(ref.key); it != m_storages.end())
            return it->second;
        const auto record = m_records.find(m_prefix + "data/" + ref.key);
        if (record == m_records.end())
            throw Failure("storage " + ref.key + " has no record in the archive");
        // The count is compared with the record's size divided by the element size, so no product
        // can overflow: a record of 4000 bytes allows 1000 floats. A record longer than needed is
        // accepted.
        const std::int64_t elementSize = std::int64_t(c10::elementSize(ref.type));
        if (ref.elements < 0 ||
            std::uint64_t(ref.elements) > record->second.size() / std::uint64_t(elementSize))
            throw Failure("storage " + ref.key + " claims more elements than its record holds");
        // The tensor owns this copy, so it stays valid after the archive's bytes are gone, and it
        // is aligned whatever the record's position was.
        at::Tensor t = at::empty({ref.elements}, at::TensorOptions().dtype(ref.type));
        char* out = static_cast<char*>(t.data_ptr());
        std::memcpy(out, record->second.data(), std::size_t(ref.elements * elementSize));
        // When the archive's order differs from the host's, the bytes of each element are reversed
        // in place; for one-byte types this changes nothing.
        if (m_bigEndian != (std::endian::native == std::endian::big))
            for (std::int64_t i = 0; i < ref.elements; ++i)
                std::reverse(out + i * elementSize, out + (i + 1) * elementSize);
        m_storages.emplace(ref.key, t);
        return t;
    }

    // Takes storage, offset, size and stride from the first four arguments and ignores the rest,
    // such as the gradient flag.
    PickleValue rebuildTensor(const PickleList& args)
    {
        if (args.size() < 4)
            throw Failure("a tensor is rebuilt with too few arguments");
        const auto* ref = std::get_if<PickleStorage>(&args[0].value);
        if (!ref)
            throw Failure("a tensor is rebuilt from something that is not a storage");
        const at::Tensor data = storage(*ref);
        const std::int64_t offset = integer(args[1], "storage offset");
        const std::vector<std::int64_t> size = integers(args[2], "size"),
                                        stride = integers(args[3], "stride");
        if (size.size() != stride.size())
            throw Failure("a tensor's size and stride differ in length");
        // Every element it views must lie inside its storage.
        std::int64_t last = offset;
        // `last` becomes the highest index viewed: offset 2, size {3, 4} and stride {4, 1} give 2
        // + 2 · 4 + 3 · 1 = 13, so the storage must hold at least 14 elements.
        bool empty = false;
        for (std::size_t i = 0; i < size.size(); ++i) {
            if (size[i] < 0 || stride[i] < 0)
                throw Failure("a tensor has a negative size or stride");
            // One zero dimension means that no element is read, so `last` is then not held against
            // the storage.
            empty = empty || size[i] == 0;
            // Divides where the next step multiplies, because a size and stride from the file can
            // have a product beyond 64 bits.
            if (size[i] > 0 && stride[i] > 0 &&
                (size[i] - 1) > (std::numeric_limits<std::int64_t>::max() - last) / stride[i])
                throw Failure("a tensor views elements outside its storage");
            if (size[i] > 0)
                last += (size[i] - 1) * stride[i];
        }
        if (offset < 0 || (!empty && last >= data.numel()))
            throw Failure("a tensor views elements outside its storage");
        // A view and not a copy: tensors built over one storage share their memory, and writing
        // through one shows in the others.
        return {data.as_strided(size, stride, offset)};
    }

    // Replaces a callable and its argument tuple, which lies above it on the stack, by the call's
    // result. The name is matched as text and the effect is done here.
    void reduce()
    {
        PickleValue args = pop();
        const PickleValue callable = pop();
        const auto* g = std::get_if<PickleGlobal>(&callable.value);
        const PickleList* a = args.list();
        if (!g || !a)
            throw Failure("the pickle calls something that is not a known function");
        const std::string name = g->module + "." + g->name;
        if (name == "collections.OrderedDict") {
            if (!a->empty())
                throw Failure("collections.OrderedDict is called with arguments");
            // An ordered dict becomes a plain one, which keeps its pairs in insertion order
            // anyway.
            push(dict());
        } else if (name == "torch._utils._rebuild_tensor_v2" || name == "torch._utils._rebuild_tensor") {
            push(rebuildTensor(*a));
        } else if (name == "torch.jit._pickle.restore_type_tag" ||
                   name == "torch.jit._pickle.build_intlist" ||
                   name == "torch.jit._pickle.build_doublelist" ||
                   name == "torch.jit._pickle.build_boollist" ||
                   name == "torch.jit._pickle.build_tensorlist") {
            // LibTorch's writer wraps typed containers in these; the value is the first argument.
            if (a->empty())
                throw Failure(name + " is called without arguments");
            push((*a)[0]);
        } else if (name == "torch._utils._rebuild_parameter") {
            // A parameter is reduced to the tensor it wraps; its remaining arguments are dropped.
            if (a->empty() || !(*a)[0].tensor())
                throw Failure("a parameter is rebuilt from something that is not a tensor");
            push((*a)[0]);
        } else {
            throw Failure("the pickle calls " + name + ", which a checkpoint never needs");
        }
    }

    // Resolves a tuple of five, ("storage", type, key, device, element count), to a reference. No
    // bytes are read yet: rebuildTensor fetches the record, so a storage that no tensor uses is
    // never copied.
    void persistentLoad()
    {
        const PickleValue id = pop();
        const PickleList* t = id.list();
        if (!t || t->size() != 5 || !(*t)[0].string() || *(*t)[0].string() != "storage")
            throw Failure("the pickle loads a persistent object that is not a storage");
        const auto* type = std::get_if<PickleGlobal>(&(*t)[1].value);
        const std::string* key = (*t)[2].string();
        // (*t)[3] is the device the storage was saved from ("cpu", "cuda:0", …): everything goes
        // to the CPU here.
        if (!type || !key || !(*t)[3].string())
            throw Failure("the pickle has a malformed storage reference");
        const auto scalar = storageType(type->name);
        // The module is checked along with the name, so a class of the same name from elsewhere is
        // not taken for torch's.
        if (type->module != "torch" || !scalar)
            throw Failure("the pickle has a storage of the unsupported type " + type->module + "." +
                          type->name);
        push({PickleStorage{*scalar, *key, integer((*t)[4], "storage size")}});
    }

    // One opcode, by family: each handler takes the opcodes of its family and leaves the others.
    void step(std::uint8_t op)
    {
        // The first handler that returns true ends the chain. No opcode is listed in two families
        // and a handler that declines has read nothing, so their order does not matter; a new
        // opcode must keep to both rules.
        if (!(stepFraming(op) || stepScalar(op) || stepString(op) || stepMemo(op) || stepContainer(op) ||
              stepCall(op)))
            throw Failure("the pickle uses the opcode 0x" + std::string(1, "0123456789abcdef"[op >> 4]) +
                          "0123456789abcdef"[op & 15] + ", which a checkpoint never needs");
    }

    // The protocol, frames, marks and the plain stack operations.
    bool stepFraming(std::uint8_t op)
    {
        switch (op) {
        case 0x80: // PROTO
            if (unsignedArg(1) > 5)
                throw Failure("the pickle uses an unknown protocol");
            return true;
        case 0x95: // FRAME
            // A frame's 8-byte length is only a reading hint, so it is passed over and the opcodes
            // inside run as if unframed.
            take(8);
            return true;
        case '(':
            // A mark is just the stack size at this point, so marks nest without taking a place on
            // the stack.
            m_marks.push_back(m_stack.size());
            return true;
        case '0':
            pop();
            return true;
        case '1':
            popToMark();
            return true;
        case '2':
            // The copy shares its container with the original, so filling one fills both.
            push(top());
            return true;
        default:
            return false;
        }
    }

    // None, booleans, integers and floats.
    bool stepScalar(std::uint8_t op)
    {
        switch (op) {
        case 'N':
            push({});
            return true;
        case 0x88:
            push({true});
            return true;
        case 0x89:
            push({false});
            return true;
        case 'K':
            push({std::int64_t(unsignedArg(1))});
            return true;
        case 'M':
            push({std::int64_t(unsignedArg(2))});
            return true;
        case 'J':
            // The cast through int32 extends the sign: FF FF FF FF becomes −1, where the unsigned
            // one-byte and two-byte forms above never go below zero.
            push({std::int64_t(std::int32_t(std::uint32_t(unsignedArg(4))))});
            return true;
        case 0x8a: { // LONG1: little-endian two's complement
            const std::uint64_t n = unsignedArg(1);
            if (n > 8)
                throw Failure("the pickle has an integer wider than 64 bits");
            const auto b = take(n);
            std::uint64_t v = littleEndian(b.data(), int(n));
            // Fills the bits above a short negative number: the single byte FF reads as 255 and
            // becomes −1. Eight bytes need no filling, and a shift by 64 would be undefined; zero
            // bytes mean 0.
            if (n > 0 && n < 8 && (std::uint8_t(b[n - 1]) & 0x80))
                v |= ~std::uint64_t(0) << (8 * n);
            push({std::int64_t(v)});
            return true;
        }
        case 'G': {
            // Pickle stores this double with its highest byte first, unlike its integers, so
            // littleEndian() does not fit.
            const auto b = take(8);
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = bits << 8 | std::uint8_t(b[std::size_t(i)]);
            push({std::bit_cast<double>(bits)});
            return true;
        }
        default:
            return false;
        }
    }

    // Strings and bytes, by the width of their length, and the names of globals.
    bool stepString(std::uint8_t op)
    {
        // The cases only choose the width of the length prefix; text and bytes then share one path
        // and both become a string.
        int lengthBytes = 0;
        switch (op) {
        case 'X':
        case 'T':
        case 'B':
            lengthBytes = 4;
            break;
        case 0x8c:
        case 'U':
        case 'C':
            lengthBytes = 1;
            break;
        case 0x8d:
        case 0x8e:
            lengthBytes = 8;
            break;
        case 'c': {
            std::string module = line();
            push({PickleGlobal{std::move(module), line()}});
            return true;
        }
        case 0x93: { // STACK_GLOBAL
            // The name was pushed last, so it is popped first; swapping the two would swap module
            // and name.
            const PickleValue name = pop(), module = pop();
            if (!name.string() || !module.string())
                throw Failure("the pickle names a global with something that is not a string");
            push({PickleGlobal{*module.string(), *name.string()}});
            return true;
        }
        default:
            return false;
        }
        // take() compares the length with what is left before the string is allocated, so an
        // 8-byte length cannot ask for more than the file holds.
        const auto s = take(unsignedArg(lengthBytes));
        push({std::string(s.begin(), s.end())});
        return true;
    }

    // Stores and recalls values by number. An entry shares its container with the stack, so a dict
    // memoized while empty is seen filled when it is read back later.
    bool stepMemo(std::uint8_t op)
    {
        switch (op) {
        case 'q':
            m_memo[std::uint32_t(unsignedArg(1))] = top();
            return true;
        case 'r':
            m_memo[std::uint32_t(unsignedArg(4))] = top();
            return true;
        case 0x94:
            // This form carries no number and uses the count of entries so far: with three entries
            // stored, the next is number 3.
            m_memo[std::uint32_t(m_memo.size())] = top();
            return true;
        case 'h':
        case 'j': {
            const auto it = m_memo.find(std::uint32_t(unsignedArg(op == 'h' ? 1 : 4)));
            if (it == m_memo.end())
                throw Failure("the pickle reads a memo entry it never wrote");
            push(it->second);
            return true;
        }
        default:
            return false;
        }
    }

    // Tuples, lists and dicts: made empty or from the stack, and filled.
    bool stepContainer(std::uint8_t op)
    {
        switch (op) {
        case ')':
            push(tuple({}));
            return true;
        case ']':
            push(list({}, false));
            return true;
        case '}':
            push(dict());
            return true;
        case 't':
            push(tuple(popToMark()));
            return true;
        case 0x85:
        case 0x86:
        case 0x87: {
            // The opcodes 0x85 to 0x87 make tuples of one to three values; popping yields the last
            // one first, hence the loop from the back.
            std::vector<PickleValue> items(op - 0x84);
            for (std::size_t i = items.size(); i-- > 0;)
                items[i] = pop();
            push(tuple(std::move(items)));
            return true;
        }
        case 'a':
        case 'e': {
            std::vector<PickleValue> items;
            // The items leave the stack first, mark included, since the list they are added to
            // lies beneath them.
            if (op == 'e')
                items = popToMark();
            else
                items.push_back(pop());
            auto* target = std::get_if<std::shared_ptr<PickleList>>(&top().value);
            // Tuples use the same PickleList type, so the flag is what keeps them from being
            // appended to.
            if (!target || top().isTuple)
                throw Failure("the pickle appends to something that is not a list");
            for (PickleValue& v : items) {
                adopt(top(), v);
                (*target)->push_back(std::move(v));
            }
            return true;
        }
        case 's': {
            // The value lies above its key; the pair is put back in key, value order for setItems.
            PickleValue value = pop(), key = pop();
            std::vector<PickleValue> items;
            items.push_back(std::move(key));
            items.push_back(std::move(value));
            setItems(std::move(items));
            return true;
        }
        case 'u':
            setItems(popToMark());
            return true;
        default:
            return false;
        }
    }

    // Calls, object state and the storages' persistent ids.
    bool stepCall(std::uint8_t op)
    {
        switch (op) {
        case 'R':
            reduce();
            return true;
        case 'b': // BUILD: an OrderedDict's attributes (a state dict's "_metadata"); not needed
            pop();
            // The state has been popped and is discarded; its target stays on the stack as the
            // result.
            if (!top().dict() && !top().tensor())
                throw Failure("the pickle sets the state of something that is neither a dict nor a tensor");
            return true;
        case 'Q':
            persistentLoad();
            return true;
        default:
            return false;
        }
    }

    std::span<const char> m_p;
    std::size_t m_at = 0;
    // A reference to the caller's map, which must outlive this object.
    const std::map<std::string, std::span<const char>>& m_records;
    std::string m_prefix;
    bool m_bigEndian;
    std::vector<PickleValue> m_stack;
    std::vector<std::size_t> m_marks;
    std::unordered_map<std::uint32_t, PickleValue> m_memo;
    std::map<std::string, at::Tensor> m_storages;
    struct Nesting {
        // A container that holds no other container has depth 1, so a new entry is right before
        // anything is added.
        int depth = 1;
        bool placed = false;
    };
    static constexpr int maxNesting = 32;
    std::unordered_map<const void*, Nesting> m_nesting;
    std::vector<std::shared_ptr<void>> m_keep; // every container lives as long as its entry above
};

} // namespace

TorchArchiveResult readTorchArchive(std::span<const char> bytes)
{
    // Checks for a local header's signature at the very start, so that other formats get a clear
    // message before the zip directory is searched.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "PK\x03\x04", 4) != 0)
        return {{}, "is not a zip-format torch.save archive"};
    const ZipRecords zip = readStoredZip(bytes);
    if (!zip.error.empty())
        return {{}, zip.error};
    // Accepts the pickle at the top level or in a folder; if several records match, the first in
    // the map's order is used.
    const auto program = std::find_if(zip.records.begin(), zip.records.end(), [](const auto& r) {
        return r.first == "data.pkl" || r.first.ends_with("/data.pkl");
    });
    if (program == zip.records.end())
        return {{}, "holds no data.pkl record"};
    // Cuts the 8 characters of "data.pkl": "model/data.pkl" leaves "model/", under which storage 0
    // is looked up as "model/data/0". At the top level the prefix is empty.
    const std::string prefix = program->first.substr(0, program->first.size() - 8);
    bool bigEndian = false;
    // An archive without this record is read as little-endian.
    if (const auto order = zip.records.find(prefix + "byteorder"); order != zip.records.end()) {
        const std::string text(order->second.begin(), order->second.end());
        if (text != "little" && text != "big")
            return {{}, "names the unknown byte order \"" + text + "\""};
        bigEndian = text == "big";
    }
    // The Unpickler is a temporary that ends with this statement, while `zip`, whose records it
    // refers to, is still alive.
    return Unpickler(program->second, zip.records, prefix, bigEndian).run();
}

} // namespace vz::ml::kokoro
