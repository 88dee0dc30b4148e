#include "platform/ml/CompiledModel.h"

#include <QFile>

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace vz::ml::detail {

Result<RuntimeModuleEntry, ModelError> loadRuntimeModule(const QString& path)
{
    static std::mutex mutex;
    static std::map<QString, RuntimeModuleEntry> loaded;
    const std::lock_guard lock(mutex);
    if (const auto it = loaded.find(path); it != loaded.end())
        return it->second;
    // Global, as if the program linked it: the runtime's libraries look each other up by name (OpenBLAS's
    // thread setting, say). Never closed: LibTorch cannot be unloaded.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        return fail(ModelError{QString::fromLocal8Bit(dlerror())});
    const auto entryPoint =
        reinterpret_cast<RuntimeModuleEntryFunction>(dlsym(handle, runtimeModuleEntryPoint));
    if (!entryPoint)
        return fail(ModelError{path + QStringLiteral(" is not a runtime module (it has no ") +
                               QLatin1StringView(runtimeModuleEntryPoint) + QStringLiteral(")")});
    RuntimeModuleEntry entry;
    entryPoint(entry);
    if (entry.version != runtimeModuleVersion || !entry.loader)
        return fail(ModelError{path + QStringLiteral(" was built for another version of this program")});
    return loaded.emplace(path, std::move(entry)).first->second;
}

} // namespace vz::ml::detail
