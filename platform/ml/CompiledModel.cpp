#include "platform/ml/CompiledModel.h"

#include "platform/ml/detail/TestModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz::ml {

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
    return fail(
        ModelError{QStringLiteral("No runtime for the model at ") + modelFolder +
                   QStringLiteral(": it needs the Kokoro network runtime (LibTorch), which this build does "
                                  "not include; only the test model runs here")});
}

} // namespace vz::ml
