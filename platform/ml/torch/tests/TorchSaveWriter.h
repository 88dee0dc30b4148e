#pragma once
// Archives laid out the way torch.save writes them, for tests: a zip of stored records
// ("<name>/data.pkl", "<name>/byteorder", "<name>/version", "<name>/data/<key>", each record's data
// 64-byte aligned), the pickle at protocol 2 with memoised globals, state dicts as
// collections.OrderedDict carrying their "_metadata" attribute, and storages tagged with a device.
// Needs the torch headers (QT_NO_KEYWORDS).

#include <ATen/ATen.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vz::ml::kokoro::torchsave {

class PickleWriter {
public:
    std::string out = std::string("\x80\x02", 2);

    void op(char c) { out += c; }
    void u8(unsigned v) { out += char(v & 0xff); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out += char(v >> (8 * i) & 0xff);
    }
    void memoise()
    {
        const std::uint32_t id = m_next++;
        if (id < 256) {
            op('q');
            u8(id);
        } else {
            op('r');
            u32(id);
        }
    }
    void get(std::uint32_t id)
    {
        if (id < 256) {
            op('h');
            u8(id);
        } else {
            op('j');
            u32(id);
        }
    }
    void string(const std::string& s)
    {
        op('X');
        u32(std::uint32_t(s.size()));
        out += s;
        memoise();
    }
    void integer(std::int64_t v)
    {
        if (v >= 0 && v < 256) {
            op('K');
            u8(unsigned(v));
        } else if (v >= 0 && v < 65536) {
            op('M');
            u8(unsigned(v));
            u8(unsigned(v >> 8));
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            op('J');
            u32(std::uint32_t(std::int32_t(v)));
        } else {
            out += '\x8a';
            u8(8);
            for (int i = 0; i < 8; ++i)
                out += char(std::uint64_t(v) >> (8 * i) & 0xff);
        }
    }
    // A global is written once and read back from the memo afterwards, as Python's pickler does.
    void global(const std::string& module, const std::string& name)
    {
        const std::string key = module + "\n" + name + "\n";
        if (const auto it = m_globals.find(key); it != m_globals.end())
            return get(it->second);
        op('c');
        out += key;
        m_globals[key] = m_next;
        memoise();
    }
    void emptyOrderedDict()
    {
        global("collections", "OrderedDict");
        op(')');
        op('R');
        memoise();
    }
    void intTuple(const std::vector<std::int64_t>& v)
    {
        if (v.empty()) {
            op(')');
            return;
        }
        if (v.size() <= 3) {
            for (auto x : v)
                integer(x);
            op(char(0x84 + v.size()));
        } else {
            op('(');
            for (auto x : v)
                integer(x);
            op('t');
        }
        memoise();
    }

private:
    std::uint32_t m_next = 0;
    std::map<std::string, std::uint32_t> m_globals;
};

// The zip container: stored records, data aligned to 64 bytes through padding in the local extra
// field, as torch's writer does.
inline std::vector<char> storedZip(const std::vector<std::pair<std::string, std::string>>& records)
{
    std::vector<char> zip;
    std::string directory;
    const auto put = [](auto& into, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            into.push_back(char(v >> (8 * i) & 0xff));
    };
    for (const auto& [name, data] : records) {
        const std::uint64_t offset = zip.size();
        const std::uint32_t crc =
            std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        const std::size_t unpadded = offset + 30 + name.size() + 4;
        const std::size_t padding = (64 - unpadded % 64) % 64;
        const auto header = [&](auto& into, bool central) {
            put(into, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                put(into, 0, 2); // version made by
            put(into, 0, 2);     // version needed
            put(into, 0, 2);     // flags
            put(into, 0, 2);     // stored
            put(into, 0, 4);     // time and date
            put(into, crc, 4);
            put(into, data.size(), 4);
            put(into, data.size(), 4);
            put(into, name.size(), 2);
            put(into, central ? 0 : 4 + padding, 2);
            if (central) {
                put(into, 0, 2); // comment
                put(into, 0, 2); // disk
                put(into, 0, 2); // internal attributes
                put(into, 0, 4); // external attributes
                put(into, offset, 4);
            }
            into.insert(into.end(), name.begin(), name.end());
        };
        header(zip, false);
        put(zip, 0x4246, 2); // torch's padding field id
        put(zip, padding, 2);
        zip.insert(zip.end(), padding, 'Z');
        zip.insert(zip.end(), data.begin(), data.end());
        header(directory, true);
    }
    const std::uint64_t directoryOffset = zip.size();
    zip.insert(zip.end(), directory.begin(), directory.end());
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);
    put(zip, records.size(), 2);
    put(zip, records.size(), 2);
    put(zip, directory.size(), 4);
    put(zip, directoryOffset, 4);
    put(zip, 0, 2);
    return zip;
}

// A tensor as torch.save pickles it, its storage written once per key.
struct TensorPickler {
    PickleWriter& w;
    std::vector<std::pair<std::string, std::string>>& storages;
    std::function<std::string(std::size_t)> location; // the device tag of the i-th storage

    void tensor(const at::Tensor& input)
    {
        const at::Tensor t = input.contiguous();
        const std::string key = std::to_string(storages.size());
        std::string bytes(static_cast<const char*>(t.data_ptr()), std::size_t(t.nbytes()));
        const std::string storageName = t.scalar_type() == at::kFloat  ? "FloatStorage"
                                        : t.scalar_type() == at::kLong ? "LongStorage"
                                                                       : "ByteStorage";
        w.global("torch._utils", "_rebuild_tensor_v2");
        w.op('(');
        w.op('(');
        w.string("storage");
        w.global("torch", storageName);
        w.string(key);
        w.string(location(storages.size()));
        w.integer(t.numel());
        w.op('t');
        w.memoise();
        w.op('Q');
        w.memoise();
        storages.emplace_back(key, std::move(bytes));
        w.integer(0);
        w.intTuple(std::vector<std::int64_t>(t.sizes().begin(), t.sizes().end()));
        w.intTuple(std::vector<std::int64_t>(t.strides().begin(), t.strides().end()));
        w.op('\x89'); // requires_grad False
        w.emptyOrderedDict();
        w.op('t');
        w.memoise();
        w.op('R');
        w.memoise();
    }
};

inline std::vector<char> archive(const std::string& name, const PickleWriter& w,
                                 const std::vector<std::pair<std::string, std::string>>& storages)
{
    std::vector<std::pair<std::string, std::string>> records{{name + "/data.pkl", w.out + "."},
                                                             {name + "/byteorder", "little"}};
    for (const auto& [key, bytes] : storages)
        records.emplace_back(name + "/data/" + key, bytes);
    records.emplace_back(name + "/version", "3\n");
    return storedZip(records);
}

// A dict of state dicts as torch.save writes {section: model.state_dict()} for a model wrapped for
// data-parallel training: every key under "module.", each state dict an OrderedDict with metadata.
using Sections = std::vector<std::pair<std::string, std::vector<std::pair<std::string, at::Tensor>>>>;
inline std::vector<char> torchSaveStateDicts(const Sections& sections,
                                             std::function<std::string(std::size_t)> location,
                                             const std::string& keyPrefix = "module.")
{
    PickleWriter w;
    std::vector<std::pair<std::string, std::string>> storages;
    TensorPickler tensors{w, storages, std::move(location)};
    w.op('}');
    w.memoise();
    w.op('(');
    for (const auto& [section, entries] : sections) {
        w.string(section);
        w.emptyOrderedDict();
        w.op('(');
        for (const auto& [key, tensor] : entries) {
            w.string(keyPrefix + key);
            tensors.tensor(tensor);
        }
        w.op('u');
        // The state dict's attributes: {"_metadata": OrderedDict({"": {"version": 1}, "module": …})}.
        w.op('}');
        w.memoise();
        w.string("_metadata");
        w.emptyOrderedDict();
        w.op('(');
        for (const std::string& prefix : {std::string(), std::string("module")}) {
            w.string(prefix);
            w.op('}');
            w.memoise();
            w.string("version");
            w.integer(1);
            w.op('s');
        }
        w.op('u');
        w.op('s');
        w.op('b');
    }
    w.op('u');
    return archive("kokoro-v1_0", w, storages);
}

// One tensor as torch.save writes it (a voice pack).
inline std::vector<char> torchSaveTensor(const at::Tensor& t, const std::string& location = "cpu")
{
    PickleWriter w;
    std::vector<std::pair<std::string, std::string>> storages;
    TensorPickler{w, storages, [location](std::size_t) { return location; }}.tensor(t);
    return archive("af_test", w, storages);
}

} // namespace vz::ml::kokoro::torchsave
