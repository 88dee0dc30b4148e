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
};
Runtimes& runtimes()
{
    static Runtimes instance;
    return instance;
}
} // namespace

void detail::registerRuntime(const QString& name, RuntimeLoader loader)
{
    auto& r = runtimes();
    const std::lock_guard lock(r.mutex);
    for (const auto& entry : r.loaders)
        if (entry.first == name)
            return;
    r.loaders.emplace_back(name, std::move(loader));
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

    if (auto test = detail::loadTestModel(modelFolder, program)) {
        if (!test->ok())
            return fail(test->error());
        return CompiledModel(modelFolder, configuration, test->value());
    }
    std::vector<detail::RuntimeLoader> loaders;
    {
        auto& r = runtimes();
        const std::lock_guard lock(r.mutex);
        for (const auto& entry : r.loaders)
            loaders.push_back(entry.second);
    }
    for (const auto& loader : loaders) {
        if (auto loaded = loader(modelFolder, program, configuration)) {
            if (!loaded->ok())
                return fail(loaded->error());
            return CompiledModel(modelFolder, configuration, loaded->value());
        }
    }
    return fail(
        ModelError{QStringLiteral("No runtime for the model at ") + modelFolder +
                   QStringLiteral(": it needs the Kokoro network runtime (LibTorch), which this build does "
                                  "not include; only the test model runs here")});
}

} // namespace vz::ml
