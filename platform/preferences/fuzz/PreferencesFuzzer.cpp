// libFuzzer target: the preferences file, which any program of the user can write (tools/fuzz runs it).
// Whatever the bytes, the store starts: either it reads them as they are and a write keeps every value
// it read, or it sets the file aside whole and starts from defaults. Nothing is lost either way.
#include "platform/preferences/JsonFilePreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

using namespace vz;

namespace {

const QString domain = QStringLiteral("com.vevozozu.app");

// In memory where there is a tmpfs: each run writes and syncs the file, which on a disk is most of it.
QDir& folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/vz-preferences-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/vz-preferences-fuzz-XXXXXX"));
    static QDir folder(dir.path());
    return folder;
}

// Equal as stored: NaN is the same NaN.
bool same(const PreferenceValue& a, const PreferenceValue& b)
{
    if (const auto* x = std::get_if<double>(&a)) {
        const auto* y = std::get_if<double>(&b);
        return y && (*x == *y || (std::isnan(*x) && std::isnan(*y)));
    }
    return a == b;
}

std::map<QString, PreferenceValue> everything(const PreferenceStore& store)
{
    std::map<QString, PreferenceValue> values;
    for (const QString& key : store.keys()) {
        const auto value = store.value(key);
        if (!value)
            std::abort(); // listed but not readable
        values.emplace(key, *value);
    }
    return values;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    // A line per file set aside would be most of the output.
    QLoggingCategory::setFilterRules(QStringLiteral("preferences.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir& dir = folder();
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        dir.remove(name);
    const QString path = dir.filePath(domain + QStringLiteral(".json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }

    std::map<QString, PreferenceValue> read;
    bool refused = false;
    {
        JsonFilePreferenceStore store(domain, dir.path());
        read = everything(store);
        const QStringList aside = dir.entryList({domain + QStringLiteral(".json.damaged-*")}, QDir::Files);
        if (aside.isEmpty()) {
            if (bytesOf(path) != bytes)
                std::abort(); // a file that was read is left as it was
        } else if (aside.size() != 1 || !read.empty() || QFile::exists(path) ||
                   bytesOf(dir.filePath(aside.front())) != bytes) {
            std::abort(); // set aside whole, under one name, and the store starts empty
        }
        store.setString(QStringLiteral("fuzzWrite"), QStringLiteral("written"));
        refused = !store.lastError().isEmpty();
        // Only a file near the size cap can leave no room for one more value (numbers may re-encode longer).
        if (refused && bytes.size() <= JsonFilePreferenceStore::maximumFileBytes / 2)
            std::abort();
    }

    // A fresh store reads back what the first one read, and the write.
    JsonFilePreferenceStore again(domain, dir.path());
    auto expected = read;
    if (!refused)
        expected.insert_or_assign(QStringLiteral("fuzzWrite"), PreferenceValue(QStringLiteral("written")));
    const auto reread = everything(again);
    if (reread.size() != expected.size())
        std::abort();
    for (const auto& [key, value] : expected) {
        const auto it = reread.find(key);
        if (it == reread.end() || !same(it->second, value))
            std::abort();
    }
    return 0;
}
