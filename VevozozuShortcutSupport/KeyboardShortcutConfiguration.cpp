#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"

#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"
#include "VevozozuShortcutSupport/ShortcutHelperSharedStorage.h"
#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

#include <QList>

namespace vz {

const KeyboardShortcutConfiguration& KeyboardShortcutConfiguration::defaultConfiguration()
{
    static const KeyboardShortcutConfiguration configuration = [] {
        KeyboardShortcutConfiguration c;
        for (AppShortcutKind kind : AppShortcutKinds::allCases)
            c.assignments[kind] = AppShortcutKinds::defaultShortcut(kind);
        return c;
    }();
    return configuration;
}

KeyboardShortcut KeyboardShortcutConfiguration::shortcut(AppShortcutKind kind) const
{
    const auto found = assignments.find(kind);
    return found == assignments.end() ? KeyboardShortcut::unassigned : found->second;
}

bool KeyboardShortcutConfiguration::isValid() const
{
    if (assignments.size() != AppShortcutKinds::allCases.size())
        return false;
    QList<KeyboardShortcut> assigned;
    for (AppShortcutKind kind : AppShortcutKinds::allCases) {
        const auto found = assignments.find(kind);
        if (found == assignments.end() || found->second.validation().isInvalid())
            return false;
        if (!found->second.keyCode)
            continue;
        if (assigned.contains(found->second))
            return false;
        assigned.append(found->second);
    }
    return true;
}

QByteArray KeyboardShortcutConfiguration::toJson() const
{
    nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
    for (const auto& [kind, shortcut] : assignments) {
        pairs.push_back(AppShortcutKinds::rawValue(kind).toStdString());
        pairs.push_back(shortcut.toJson());
    }
    nlohmann::ordered_json json;
    json["assignments"] = std::move(pairs);
    return QByteArray::fromStdString(json.dump());
}

Result<KeyboardShortcutConfiguration, ShortcutDecodingError>
KeyboardShortcutConfiguration::fromJson(const QByteArray& text)
{
    const auto json = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return fail(
            ShortcutDecodingError{QStringLiteral("The shortcut configuration is not a JSON object.")});
    const auto pairs = json.find("assignments");
    if (pairs == json.end() || !pairs->is_array())
        return fail(
            ShortcutDecodingError{QStringLiteral("The shortcut configuration has no list of assignments.")});
    if (pairs->size() % 2 != 0)
        return fail(ShortcutDecodingError{QStringLiteral("The shortcut assignments do not come in pairs.")});
    KeyboardShortcutConfiguration configuration;
    for (std::size_t i = 0; i < pairs->size(); i += 2) {
        const auto& kindValue = (*pairs)[i];
        const auto kind =
            kindValue.is_string()
                ? AppShortcutKinds::fromRawValue(QString::fromStdString(kindValue.get<std::string>()))
                : std::nullopt;
        if (!kind)
            return fail(ShortcutDecodingError{QStringLiteral("A shortcut assignment names no action.")});
        auto shortcut = KeyboardShortcut::fromJson((*pairs)[i + 1]);
        if (!shortcut)
            return fail(shortcut.error());
        configuration.assignments[*kind] = *shortcut; // a later pair wins
    }
    return configuration;
}

namespace KeyboardShortcutStore {

QString configurationKey()
{
    return QStringLiteral("keyboardShortcutConfiguration");
}

QString suiteName()
{
    return ProductIdentity::shortcutHelperAppGroupIdentifier;
}

std::shared_ptr<PreferenceStore> sharedDefaults()
{
    return sharedDefaults(JsonFilePreferenceStore::defaultDirectory());
}

std::shared_ptr<PreferenceStore> sharedDefaults(const QString& preferencesDirectory)
{
    auto suite = ShortcutHelperSharedStorage::sharedDefaults(preferencesDirectory);
    if (suite)
        return std::move(suite).value();
    return std::make_shared<JsonFilePreferenceStore>(QString(ProductIdentity::defaultsDomain),
                                                     preferencesDirectory);
}

KeyboardShortcutConfiguration load(const PreferenceStore& preferences)
{
    const auto stored = preferences.dataValue(configurationKey());
    if (!stored)
        return KeyboardShortcutConfiguration::defaultConfiguration();
    auto decoded = KeyboardShortcutConfiguration::fromJson(*stored);
    if (!decoded || !decoded->isValid())
        return KeyboardShortcutConfiguration::defaultConfiguration();
    return std::move(decoded).value();
}

void save(const KeyboardShortcutConfiguration& configuration, PreferenceStore& preferences)
{
    preferences.setData(configurationKey(), configuration.toJson());
}

} // namespace KeyboardShortcutStore
} // namespace vz
