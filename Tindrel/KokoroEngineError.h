#pragma once
// What a Kokoro engine call can fail with: one of the engine's own errors (KokoroError), or an error
// of the model runtime or of reading a file, passed on with its own text.

#include "tindrel-native-support/KokoroError.h"

#include <QString>
#include <optional>

namespace vz::tindrel {

struct KokoroEngineError {
    std::optional<KokoroError> kokoro;
    QString passedOnMessage; // when kokoro is absent

    static KokoroEngineError of(KokoroError error) { return {std::move(error), {}}; }
    static KokoroEngineError passedOn(QString message) { return {std::nullopt, std::move(message)}; }

    QString localizedDescription() const { return kokoro ? kokoro->localizedDescription() : passedOnMessage; }
    bool operator==(const KokoroEngineError&) const = default;
};

} // namespace vz::tindrel
