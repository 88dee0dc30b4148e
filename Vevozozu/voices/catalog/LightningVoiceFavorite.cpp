/*
 * Stores favourites as JSON and words the menu texts for them. Loading decodes the stored bytes
 * and then removes duplicates; saving removes duplicates and then encodes, so both directions keep
 * one entry per id. The menu item's texts are worked out from its three availability flags, tested
 * in a fixed order: engine, voice, selectable. The first flag that is false decides the wording,
 * so the title, the status word and the reason describe the same problem.
 */
#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"

#include "platform/preferences/PreferenceStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace vz {

namespace {

// These are the keys of the stored JSON. Their order has to match the values array in encode and
// the member order of the struct, which decode fills by position. Renaming a key makes lists
// stored earlier undecodable.
const char* const fieldNames[] = {"backendID", "voiceID", "backendDisplayNameSnapshot",
                                  "voiceDisplayNameSnapshot"};

// Skips absent parts only. A part that is present but empty is still joined and leaves a separator
// with nothing beside it.
QString joined(const QList<std::optional<QString>>& parts, const QString& separator)
{
    QStringList present;
    for (const auto& part : parts)
        if (part)
            present.append(*part);
    return present.join(separator);
}

} // namespace

QByteArray LightningVoiceFavorite::encode(const QList<LightningVoiceFavorite>& favorites)
{
    QJsonArray array;
    for (const auto& favorite : favorites) {
        const QString values[] = {favorite.backendID, favorite.voiceID, favorite.backendDisplayNameSnapshot,
                                  favorite.voiceDisplayNameSnapshot};
        QJsonObject object;
        for (int i = 0; i < 4; ++i)
            object.insert(QLatin1String(fieldNames[i]), values[i]);
        array.append(object);
    }
    // An empty list is written as "[]", which decodes to an empty list again and not to a failure.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<LightningVoiceFavorite>> LightningVoiceFavorite::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error and a valid document with another root, such as an object, are refused alike.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<LightningVoiceFavorite> favorites;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        QString values[4];
        for (int i = 0; i < 4; ++i) {
            const QJsonValue value = object.value(QLatin1String(fieldNames[i]));
            // A missing key yields an undefined value, which is not a string, so it fails here
            // just like a number or null would. One bad field rejects the whole list, while
            // additional keys are ignored.
            if (!value.isString())
                return std::nullopt;
            values[i] = value.toString();
        }
        favorites.append({values[0], values[1], values[2], values[3]});
    }
    return favorites;
}

QList<LightningVoiceFavorite> LightningVoiceFavorite::loadAll(const PreferenceStore& defaults)
{
    const auto data = defaults.dataValue(preferenceKey);
    if (!data)
        return {};
    return deduplicated(decode(*data).value_or(QList<LightningVoiceFavorite>()));
}

void LightningVoiceFavorite::saveAll(const QList<LightningVoiceFavorite>& favorites,
                                     PreferenceStore& defaults)
{
    // The write replaces the stored list, so the caller must pass every favourite to be kept and
    // not just the one that changed.
    defaults.setData(preferenceKey, encode(deduplicated(favorites)));
}

QList<LightningVoiceFavorite>
LightningVoiceFavorite::deduplicated(const QList<LightningVoiceFavorite>& favorites)
{
    QList<LightningVoiceFavorite> kept;
    QSet<QString> seen;
    // For ids A, B, A the result is A, B, and the snapshots of the first A are the ones that
    // survive.
    for (const auto& favorite : favorites) {
        const QString id = favorite.id();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        kept.append(favorite);
    }
    return kept;
}

QString LightningVoiceFavoriteMenuItem::missingEngineReason(const QString& backendName)
{
    return backendName +
           QStringLiteral(" is no longer available. Remove it from ⚡ Favorites or reinstall the engine.");
}

QString LightningVoiceFavoriteMenuItem::missingVoiceReason(const QString& voiceName,
                                                           const QString& backendName)
{
    return voiceName + QStringLiteral(" is no longer available for ") + backendName + QLatin1Char('.');
}

std::optional<QString> LightningVoiceFavoriteMenuItem::statusWord() const
{
    // The engine is tested first because a voice cannot be offered without it: with both flags
    // false the word is "Missing engine", not "Missing voice".
    if (!isBackendAvailable)
        return QStringLiteral("Missing engine");
    if (!isVoiceAvailable)
        return QStringLiteral("Missing voice");
    if (!isVoiceSelectable)
        return QStringLiteral("Unavailable");
    return std::nullopt;
}

QString LightningVoiceFavoriteMenuItem::displayTitle() const
{
    QString title = backendDisplayName + QStringLiteral(" • ") + voiceDisplayName;
    // Same order of tests as in statusWord. Keep the two in step, or the title and the detail line
    // will name different problems.
    if (!isBackendAvailable)
        title += QStringLiteral(" [missing engine]");
    else if (!isVoiceAvailable)
        title += QStringLiteral(" [missing voice]");
    else if (!isVoiceSelectable)
        title += QStringLiteral(" [unavailable]");
    return title;
}

std::optional<QString> LightningVoiceFavoriteMenuItem::detailLine() const
{
    // Without this test the join below would return an empty string, which a caller would take for
    // a line to show. With the detail "English" and a missing voice the line reads "English ·
    // Missing voice".
    if (!voiceDetailDisplayName && !statusWord())
        return std::nullopt;
    return joined({voiceDetailDisplayName, statusWord()}, QStringLiteral(" · "));
}

QString LightningVoiceFavoriteMenuItem::accessibilityDescription() const
{
    return joined({voiceDisplayName, voiceDetailDisplayName, backendDisplayName, statusWord()},
                  QStringLiteral(", "));
}

// An empty result means that all three flags are true. Preview states and previewUnavailableReason
// have no influence on it.
std::optional<QString> LightningVoiceFavoriteMenuItem::selectionUnavailableReason() const
{
    if (!isBackendAvailable)
        return missingEngineReason(backendDisplayName);
    if (!isVoiceAvailable)
        return missingVoiceReason(voiceDisplayName, backendDisplayName);
    if (!isVoiceSelectable)
        return voiceDisplayName + QStringLiteral(" is currently unavailable for ") + backendDisplayName +
               QLatin1Char('.');
    return std::nullopt;
}

QString LightningVoiceFavoriteMenuItem::selectionHelpText() const
{
    if (isBackendAvailable && isVoiceAvailable && isVoiceSelectable)
        return QStringLiteral("Select ") + voiceDisplayName + QStringLiteral(" with ") + backendDisplayName;
    if (const auto reason = selectionUnavailableReason())
        return *reason;
    return voiceDisplayName + QStringLiteral(" cannot be selected right now.");
}

} // namespace vz
