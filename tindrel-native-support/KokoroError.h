#pragma once
// The errors of the Kokoro engine; their texts reach the user unchanged.

#include <QString>

namespace vz {

struct KokoroError {
    enum class Kind { modelLoadFailed, inferenceFailed, voiceNotFound, modelsNotAvailable, textTooLong };
    Kind kind = Kind::inferenceFailed;
    QString message; // modelLoadFailed, inferenceFailed, voiceNotFound; the directory for modelsNotAvailable
    qint64 tokenCount = 0;
    qint64 maxTokens = 0;

    static KokoroError modelLoadFailed(QString message)
    {
        return {Kind::modelLoadFailed, std::move(message)};
    }
    static KokoroError inferenceFailed(QString message)
    {
        return {Kind::inferenceFailed, std::move(message)};
    }
    static KokoroError voiceNotFound(QString message) { return {Kind::voiceNotFound, std::move(message)}; }
    static KokoroError modelsNotAvailable(QString directory)
    {
        return {Kind::modelsNotAvailable, std::move(directory)};
    }
    static KokoroError textTooLong(qint64 tokenCount, qint64 maxTokens)
    {
        return {Kind::textTooLong, {}, tokenCount, maxTokens};
    }

    QString localizedDescription() const;
    bool operator==(const KokoroError&) const = default;
};

// True when the directory holds "kokoro_frontend.mlmodelc", "kokoro_backend.mlmodelc" and "voices"
// (of any kind). The engine's KokoroEngine::isDownloaded(at:) is this check.
bool kokoroModelDirectoryIsComplete(const QString& directory);

} // namespace vz
