#pragma once
// A reader of our own for the archives torch.save writes (and LibTorch's pickle_save): a zip of
// stored records holding "<name>/data.pkl" and the raw storages "<name>/data/<key>". Only the part
// of the pickle format such archives use is read; every other opcode or callable is an error, so
// nothing in the file can make the reader do more than build values. State dicts pickled as
// collections.OrderedDict (with their "_metadata") read as plain dicts, and storages are taken to
// the CPU whatever location they are tagged with. Internal to vz_ml_torch.

#include <ATen/ATen.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vz::ml::kokoro {

struct PickleValue;
using PickleList = std::vector<PickleValue>;
// Keys in file order; only string keys are kept (a checkpoint has no others).
using PickleDict = std::vector<std::pair<std::string, PickleValue>>;

struct PickleGlobal {
    std::string module, name;
};

// A persistent reference to one of the archive's storages.
struct PickleStorage {
    at::ScalarType type;
    std::string key;
    std::int64_t elements = 0;
};

struct PickleValue {
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<PickleList>,
                 std::shared_ptr<PickleDict>, at::Tensor, PickleGlobal, PickleStorage>
        value;
    bool isTuple = false; // a list that was a tuple in the file

    bool isNone() const { return std::holds_alternative<std::monostate>(value); }
    const PickleDict* dict() const
    {
        const auto* d = std::get_if<std::shared_ptr<PickleDict>>(&value);
        return d ? d->get() : nullptr;
    }
    const PickleList* list() const
    {
        const auto* l = std::get_if<std::shared_ptr<PickleList>>(&value);
        return l ? l->get() : nullptr;
    }
    const at::Tensor* tensor() const { return std::get_if<at::Tensor>(&value); }
    const std::string* string() const { return std::get_if<std::string>(&value); }
};

struct TorchArchiveResult {
    PickleValue root;
    std::string error; // empty on success
};

// Reads the archive in `bytes`. Tensors own their memory (nothing refers to `bytes` afterwards).
TorchArchiveResult readTorchArchive(std::span<const char> bytes);

// The zip records of an archive, stored (not compressed) as torch writes them, CRC-checked. For the
// reader and its tests.
struct ZipRecords {
    std::map<std::string, std::span<const char>> records;
    std::string error;
};
ZipRecords readStoredZip(std::span<const char> bytes);

} // namespace vz::ml::kokoro
