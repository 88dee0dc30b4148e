#pragma once
// The Kokoro voices listed in the bundled "TindrelVoiceCatalog.json": checked once against the runtime the
// application is built for, then looked up by voice identifier and listed for the voice options.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vz {

struct KokoroVoiceDescriptor {
    enum class Gender { female, male, unspecified };
    QString voiceID;
    QString displayName;
    QString languageCode;
    Gender gender = Gender::unspecified;
    QString assetRelativePath;
    bool featured = false;
    bool operator==(const KokoroVoiceDescriptor&) const = default;
};

struct KokoroVoiceCatalogDocument {
    qint64 schemaVersion = 0;
    QString runtimeVersion;
    std::vector<KokoroVoiceDescriptor> voices;
};

class KokoroVoiceCatalog {
public:
    static inline const QString missingMessage = QStringLiteral("Missing bundled Tindrel voice catalog.");
    static inline const QString invalidMessage =
        QStringLiteral("The bundled Tindrel voice catalog is invalid.");
    static inline const QString defaultVoiceID = QStringLiteral("af_sarah");

    // Decodes and checks a catalogue file's bytes; the error is invalidMessage.
    static Result<KokoroVoiceCatalog, QString> decode(const QByteArray& bytes);
    // Reads the file; a missing file gives missingMessage.
    static Result<KokoroVoiceCatalog, QString> load(const QString& path);
    // The catalogue among the application's resources, loaded on first use; a build without a valid one
    // stops the program with the catalogue's message.
    static const KokoroVoiceCatalog& bundled();

    // The first voice with exactly this identifier, also voices left out of builtInVoices().
    std::optional<KokoroVoiceDescriptor> descriptor(const QString& voiceID) const;
    // The voices in an offered language, in file order.
    const std::vector<KokoroVoiceDescriptor>& builtInVoices() const { return m_builtIn; }
    const KokoroVoiceCatalogDocument& document() const { return m_document; }

private:
    KokoroVoiceCatalogDocument m_document;
    std::vector<KokoroVoiceDescriptor> m_builtIn;
};

namespace KokoroVoiceLanguages {
// The primary subtags for which voices are offered: en, es, fr, it, pt (lower case, exact).
bool isSupportedPrimarySubtag(const QString& subtag);
QString primarySubtag(const QString& languageCode);
} // namespace KokoroVoiceLanguages

} // namespace vz
