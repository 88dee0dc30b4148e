#pragma once

#include "platform/preferences/PreferenceStore.h"

#include <QString>
#include <memory>

namespace vz {

// One domain's preferences as a JSON file, "<directory>/<domain>.json". Every change is a locked
// read-modify-write of the whole file, written atomically, so processes sharing a domain (the app and the
// shortcut helper) do not lose each other's keys. Changes made by another process are picked up on the
// next read and, while an event loop runs, announced through valueChanged.
//
// The file keeps plain JSON for bool, integer, double, string and string list; data is {"$data": base64},
// a date {"$date": seconds since 2001-01-01}, a non-finite double {"$double": "nan" | "inf" | "-inf"}.
//
// Any program of the user can write the file, so it is read as such a file is (ExternalFile.h). A value
// of none of the shapes above costs its key alone: the key reads as unset, unusableKeys() names it, and
// the next write (its removal, say) leaves it out. A file that is not a regular file, is larger or nests
// deeper than the caps below, or is not a JSON object, is damaged: it is renamed
// "<domain>.json.damaged-<UTC time>" beside itself, never deleted, one line in the log says why, the
// store starts from its defaults and the next write makes a fresh file.
class JsonFilePreferenceStore final : public PreferenceStore {
    Q_OBJECT
public:
    // Real preferences take a few kilobytes; the largest values (override lists, playback history) tens.
    static constexpr qint64 maximumFileBytes = 8 * 1024 * 1024;
    // A value of ours nests two levels ({"$data": ...}, a list) inside the file's object.
    static constexpr int depthLimit = 64;

    // The app-owned config folder: $XDG_CONFIG_HOME/vevozozu, or ~/.config/vevozozu when it is unset or not
    // absolute.
    static QString defaultDirectory();
    // A domain becomes a file name: letters, digits, '.', '-' and '_' only, not starting with '.'.
    static bool isValidDomain(const QString& domain);

    // With an invalid domain the store keeps its values in memory only and logs why.
    explicit JsonFilePreferenceStore(const QString& domain, const QString& directory = defaultDirectory(),
                                     QObject* parent = nullptr);
    ~JsonFilePreferenceStore() override;

    const QString& domain() const;
    // Empty for an invalid domain.
    const QString& filePath() const;
    // The keys met holding a value of no preference type since the store opened, each once.
    QStringList unusableKeys() const;
    // The reason the last write failed; empty after a successful one.
    QString lastError() const;

    // Re-reads the file if another process replaced it. Reads do this on their own.
    void reload();

    std::optional<PreferenceValue> value(const QString& key) const override;
    void setValue(const QString& key, const PreferenceValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

private:
    struct State;
    void change(const QString& key, const std::optional<PreferenceValue>& value);
    void announce(const QStringList& keys);
    void announceOutsideChanges(const QStringList& keys);
    std::unique_ptr<State> d;
};

} // namespace vz
