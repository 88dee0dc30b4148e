#pragma once
// The English accent and the pronunciation route chosen from a request's language code.

#include <QString>

#include <optional>

namespace vz {

enum class TindrelAccent { americanEnglish, britishEnglish };

QString rawValue(TindrelAccent accent);
std::optional<TindrelAccent> tindrelAccentFromRawValue(const QString& raw);
inline bool isBritish(TindrelAccent accent)
{
    return accent == TindrelAccent::britishEnglish;
}
// British exactly for "en-GB" in any case; American for everything else, an absent code included.
TindrelAccent resolveTindrelAccent(const std::optional<QString>& languageCode);

struct TindrelSpeechRoute {
    enum class Kind { english, latin };
    Kind kind = Kind::english;
    TindrelAccent accent = TindrelAccent::americanEnglish; // english only
    QString language;                                      // latin only: "es", "fr", "it" or "pt"

    static TindrelSpeechRoute english(TindrelAccent accent) { return {Kind::english, accent, {}}; }
    static TindrelSpeechRoute latin(QString language)
    {
        return {Kind::latin, TindrelAccent::americanEnglish, std::move(language)};
    }
    static TindrelSpeechRoute resolve(const std::optional<QString>& languageCode);

    bool operator==(const TindrelSpeechRoute&) const = default;
};

} // namespace vz
