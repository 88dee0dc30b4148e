#pragma once
// The shortcut of each action, stored as one JSON value in the shortcuts suite that the application and
// the helper share. A stored value is used whole or not at all: anything unreadable or invalid reads as
// the defaults.

#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "VevozozuShortcutSupport/KeyboardShortcut.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

namespace vz {

class PreferenceStore;

struct KeyboardShortcutConfiguration {
    std::map<AppShortcutKind, KeyboardShortcut> assignments;

    static const KeyboardShortcutConfiguration& defaultConfiguration();

    // `unassigned` for a kind without an entry.
    KeyboardShortcut shortcut(AppShortcutKind kind) const;
    // Replaces the kind's shortcut; does not validate.
    void setShortcut(const KeyboardShortcut& shortcut, AppShortcutKind kind) { assignments[kind] = shortcut; }
    // Both kinds, each valid, no two assigned shortcuts alike.
    bool isValid() const;

    bool operator==(const KeyboardShortcutConfiguration&) const = default;

    // {"assignments": ["readSelection", {...}, "ocrCapture", {...}]}, compact.
    QByteArray toJson() const;
    static Result<KeyboardShortcutConfiguration, ShortcutDecodingError> fromJson(const QByteArray& json);
};

namespace KeyboardShortcutStore {

QString configurationKey(); // "keyboardShortcutConfiguration"
QString suiteName();        // the shortcuts app group

// The shared suite; where it cannot be opened, the application's own preferences (which the helper
// then does not see). Never fails.
std::shared_ptr<PreferenceStore> sharedDefaults();
std::shared_ptr<PreferenceStore> sharedDefaults(const QString& preferencesDirectory);

KeyboardShortcutConfiguration load(const PreferenceStore& preferences);
void save(const KeyboardShortcutConfiguration& configuration, PreferenceStore& preferences);

} // namespace KeyboardShortcutStore
} // namespace vz
