/*
 * Turns an engine error into the text shown to the user, and tests whether a model folder has its
 * required entries.
 */
#include "tindrel-native-support/KokoroError.h"

#include <QDir>
#include <QFileInfo>

namespace vz {

QString KokoroError::localizedDescription() const
{
    // There is no default case, so a compiler can warn when a new kind has no text.
    switch (kind) {
    case Kind::modelLoadFailed:
        return QStringLiteral("Failed to load Kokoro model: ") + message;
    case Kind::inferenceFailed:
        return QStringLiteral("Kokoro inference failed: ") + message;
    case Kind::voiceNotFound:
        return QStringLiteral("Voice not found: ") + message;
    case Kind::modelsNotAvailable:
        return QStringLiteral("No Kokoro models found at ") + message;
    case Kind::textTooLong:
        // Uses the two counts and ignores message: 600 and 510 give "Text too long: 600 tokens
        // exceeds maximum of 510".
        return QStringLiteral("Text too long: %1 tokens exceeds maximum of %2")
            .arg(tokenCount)
            .arg(maxTokens);
    }
    return {};
}

bool kokoroModelDirectoryIsComplete(const QString& directory)
{
    const QDir dir(directory);
    // Existence only; a dangling link counts as absent, as a file-exists test would have it.
    for (const char* entry : {"kokoro_frontend.mlmodelc", "kokoro_backend.mlmodelc", "voices"}) {
        if (!QFileInfo::exists(dir.filePath(QString::fromLatin1(entry))))
            return false;
    }
    return true;
}

} // namespace vz
