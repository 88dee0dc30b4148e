/*
 * Reads the JSON that the saved-voice registries have in common, from the top-level array down to
 * single texts and dates. The entry reader uses the text and date readers and turns their empty
 * answers into a sentence naming the entry and the key; its own empty answer means success.
 */
#include "Vevozozu/engine-assets/detail/VoiceRegistryFile.h"

#include "Vevozozu/engine-assets/AssetPackageRecords.h"
#include "platform/core/ExternalJson.h"

#include <QRegularExpression>

namespace vz::voiceregistry {

Result<nlohmann::json, QString> parseArray(const QByteArray& bytes)
{
    auto parsed = parseExternalJson(bytes);
    if (!parsed)
        return fail(QStringLiteral("The data couldn't be read because it isn't in the correct format."));
    if (!parsed->is_array())
        return fail(QStringLiteral("Expected to decode an array of voices but found another value instead."));
    return std::move(parsed).value();
}

std::optional<QString> text(const nlohmann::json& entry, const char* key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The pattern settles the form and Qt the calendar: 2024-02-30T10:00:00Z fits the pattern but is
// no valid date, while 2024-02-28T10:00:00.5Z already fails the pattern.
std::optional<QDateTime> internetDate(const nlohmann::json& entry, const char* key)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    const auto value = text(entry, key);
    if (!value || !form.match(*value).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*value, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Counts from 0. The problem is appended after the number is filled in, so a percent sign in it is
// not taken for a placeholder.
QString entryProblem(qsizetype index, const QString& what)
{
    return QStringLiteral("Entry %1 of the voice registry ").arg(index) + what;
}

std::optional<QString> readEntry(const nlohmann::json& entry, qsizetype index,
                                 std::initializer_list<std::pair<const char*, QString*>> texts,
                                 std::initializer_list<std::pair<const char*, QDateTime*>> dates,
                                 const QString* relativePath)
{
    if (!entry.is_object())
        return entryProblem(index, QStringLiteral("is not an object."));
    // Runs before the path check because relativePath points at one of these targets, which is
    // filled only here. After an error some targets may already be set, so the caller must discard
    // them.
    for (const auto& [key, target] : texts) {
        auto value = text(entry, key);
        if (!value)
            return entryProblem(index, QStringLiteral("has no text \"%1\".").arg(QLatin1String(key)));
        *target = *value;
    }
    if (relativePath && !AssetPackageFileDescriptor::isSafeRelativePath(*relativePath))
        return entryProblem(index, QStringLiteral("names an unsafe file path."));
    for (const auto& [key, target] : dates) {
        auto date = internetDate(entry, key);
        if (!date)
            return entryProblem(index,
                                QStringLiteral("has no ISO 8601 date \"%1\".").arg(QLatin1String(key)));
        *target = *date;
    }
    return std::nullopt;
}

} // namespace vz::voiceregistry
