#pragma once
// One user rule that makes one speech engine say a word or phrase differently, and the stored list of
// them ("pronunciationOverrides" in the main preferences: a JSON array as a data value).

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace vz {

class PreferenceStore;

struct PronunciationOverride {
    QUuid id;
    QString backendID;
    QString writtenText;
    QString spokenSubstitution;
    bool isEnabled = true;

    bool operator==(const PronunciationOverride&) const = default;

    static inline const QString preferenceKey = QStringLiteral("pronunciationOverrides");
    // Where a stored value that does not decode is kept before a save replaces it.
    static inline const QString undecodableBackupKey =
        QStringLiteral("pronunciationOverrides.undecodableBackup");

    // Compact JSON array; keys are the field names, "id" the upper-case UUID.
    static QByteArray encodeAll(const std::vector<PronunciationOverride>& overrides);
    // Nothing unless every entry has all five keys with their types and a valid UUID.
    static std::optional<std::vector<PronunciationOverride>> decodeAll(const QByteArray& json);

    // Missing or undecodable data gives an empty list.
    static std::vector<PronunciationOverride> loadAll(const PreferenceStore& store);
    static void saveAll(const std::vector<PronunciationOverride>& overrides, PreferenceStore& store);
};

size_t qHash(const PronunciationOverride& override, size_t seed = 0);

} // namespace vz
