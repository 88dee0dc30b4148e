/*
 * Finds the runtime for a model folder and wraps its backend in a CompiledModel. A load offers
 * model.mil to the test model first, then to the registered loaders in order of registration, and
 * last to the module whose marker begins the program. Loaders and markers share one process-wide
 * registry; its mutex is held for lookups and inserts, but not while a loader or a module load
 * runs.
 */
#include "platform/ml/CompiledModel.h"

#include "platform/ml/TestModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <utility>
#include <vector>

namespace vz::ml {

namespace {
struct Runtimes {
    std::mutex mutex;
    std::vector<std::pair<QString, detail::RuntimeLoader>> loaders;
    std::vector<std::pair<QString, QString>> modules; // marker, path
};
// Built on the first call, so registering from a static initialiser in another source file works
// whatever the initialisation order.
Runtimes& runtimes()
{
    static Runtimes instance;
    return instance;
}
} // namespace

// The first registration under a name wins, which lets load register a module's loader again
// without adding a duplicate.
void detail::registerRuntime(const QString& name, RuntimeLoader loader)
{
    auto& r = runtimes();
    const std::lock_guard lock(r.mutex);
    for (const auto& entry : r.loaders)
        if (entry.first == name)
            return;
    r.loaders.emplace_back(name, std::move(loader));
}

void registerRuntimeModule(const QString& marker, const QString& modulePath)
{
    auto& r = runtimes();
    const std::lock_guard lock(r.mutex);
    r.modules.emplace_back(marker, modulePath);
}

namespace {
// Searches in registration order: if one marker is a prefix of another, the one registered first
// decides.
std::optional<QString> moduleFor(const QByteArray& program)
{
    auto& r = runtimes();
    const std::lock_guard lock(r.mutex);
    for (const auto& [marker, path] : r.modules)
        if (program.startsWith(marker.toUtf8()))
            return path;
    return std::nullopt;
}
} // namespace

// Only brings the module into the process. Its loader is not registered here; a later load gets
// the cached entry from loadRuntimeModule and registers it then.
void CompiledModel::loadRuntime(const QString& modelFolder)
{
    QFile mil(QDir(modelFolder).filePath(QStringLiteral("model.mil")));
    if (!mil.open(QIODevice::ReadOnly))
        return;
    if (const auto module = moduleFor(mil.readAll()))
        (void)detail::loadRuntimeModule(*module);
}

Result<CompiledModel, ModelError> CompiledModel::load(const QString& modelFolder,
                                                      const ModelConfiguration& configuration)
{
    const QFileInfo folder(modelFolder);
    if (!folder.isDir())
        return fail(ModelError{QStringLiteral("Model folder not found: ") + modelFolder});
    QFile mil(QDir(modelFolder).filePath(QStringLiteral("model.mil")));
    if (!mil.open(QIODevice::ReadOnly))
        return fail(ModelError{QStringLiteral("model.mil is missing or unreadable in ") + modelFolder});
    const QByteArray program = mil.readAll();

    // The optional tells whether the runtime claims the model, the result inside it whether
    // loading worked. A claimed model that fails ends the search with its own error.
    if (auto test = detail::loadTestModel(modelFolder, program)) {
        if (!test->ok())
            return fail(test->error());
        return CompiledModel(modelFolder, configuration, test->value());
    }
    std::vector<detail::RuntimeLoader> loaders;
    {
        // Copied so that the loaders run without the mutex: a slow one then holds up no other load
        // or registration.
        auto& r = runtimes();
        const std::lock_guard lock(r.mutex);
        for (const auto& entry : r.loaders)
            loaders.push_back(entry.second);
    }
    const std::optional<QString> module = moduleFor(program);
    const auto claim =
        [&](const detail::RuntimeLoader& loader) -> std::optional<Result<CompiledModel, ModelError>> {
        auto loaded = loader(modelFolder, program, configuration);
        if (!loaded)
            return std::nullopt;
        if (!loaded->ok())
            return fail(loaded->error());
        return CompiledModel(modelFolder, configuration, loaded->value());
    };
    for (const auto& loader : loaders)
        if (auto claimed = claim(loader))
            return std::move(*claimed);
    if (module) {
        auto entry = detail::loadRuntimeModule(*module);
        if (!entry)
            return fail(ModelError{QStringLiteral("The model at ") + modelFolder +
                                   QStringLiteral(" needs a runtime that could not be loaded: ") +
                                   entry.error().message});
        // Later loads find the loader in the registry. This one calls it directly, since its own
        // list was copied before the registration.
        detail::registerRuntime(entry->name, entry->loader);
        if (auto claimed = claim(entry->loader))
            return std::move(*claimed);
    }
    return fail(
        ModelError{QStringLiteral("No runtime for the model at ") + modelFolder +
                   QStringLiteral(": it needs the Kokoro network runtime (LibTorch), which this build does "
                                  "not include; only the test model runs here")});
}

} // namespace vz::ml
