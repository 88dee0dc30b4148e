#pragma once
// The error of the neural model's weight files.

#include <QString>

namespace vz {

struct DrovineError {
    enum class Kind {
        invalidSafetensors, // detail: what is wrong with the file
        missingTensor,      // detail: the tensor name
        fileUnreadable,     // detail: the system's reason, passed on unchanged
        headerNotJson,      // detail: the JSON reader's own message, passed on unchanged
    };
    Kind kind;
    QString detail;

    static DrovineError invalidSafetensors(QString message)
    {
        return {Kind::invalidSafetensors, std::move(message)};
    }
    static DrovineError missingTensor(QString name) { return {Kind::missingTensor, std::move(name)}; }

    QString description() const
    {
        switch (kind) {
        case Kind::invalidSafetensors:
            return QStringLiteral("Invalid safetensors file: ") + detail;
        case Kind::missingTensor:
            return QStringLiteral("Missing tensor: ") + detail;
        case Kind::fileUnreadable:
        case Kind::headerNotJson:
            return detail;
        }
        return detail;
    }
    bool operator==(const DrovineError&) const = default;
};

} // namespace vz
