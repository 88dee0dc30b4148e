#pragma once
// The selected engine and voice, owned here once: the rules that turn a wish into an engine the catalogue
// offers and a voice the engine lists, the stored values (one engine key, one voice key per engine) and the
// changes. The voice selection's actions write it; the worker reset and the paused read's change hold it
// and follow its choices; the state only mirrors it (for its views and the readers that still ask the
// state). Main thread only.

#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vz {

class PreferenceStore;

// A choice the user made: the engine and voice chosen and the ones selected before it (the same when
// the same voice was chosen again).
struct SelectedVoiceChoice {
    QString previousBackendID;
    QString previousVoiceID;
    QString backendID;
    QString voiceID;
    bool operator==(const SelectedVoiceChoice&) const = default;
};

class SelectedVoiceSettings final : public QObject {
    Q_OBJECT
public:
    // An engine's voices as it lists them now.
    using VoiceListing = std::function<QStringList(const QString& backendID)>;
    struct Stores {
        std::shared_ptr<PreferenceStore> backend;
        std::shared_ptr<PreferenceStore> voice;
    };
    // Starts from the stored engine and its stored voice by the rules below. A stored voice the engine no
    // longer lists is replaced in the store once, so that later starts read a valid selection.
    SelectedVoiceSettings(Stores stores, const QList<BackendDefinition>& offered, const VoiceListing& listed,
                          QObject* parent = nullptr);

    const QString& backendID() const { return m_backendID; }
    const QString& voiceID() const { return m_voiceID; }

    static inline const QString backendKey = QStringLiteral("selectedBackendID");
    static inline const QString voiceKeyPrefix = QStringLiteral("selectedVoiceID.");

    // The wish when the catalogue offers it, else the built-in Kokoro engine.
    static QString backendFor(const QString& wish, const QList<BackendDefinition>& offered);
    // The engine's voice for a wish among the voices it lists: the wish, else its stored voice, else its
    // default voice, else its first; empty when it lists none. An empty wish asks for the stored voice.
    QString voiceFor(const QString& backendID, const QString& wish, const QStringList& listed) const;
    static QString voiceFor(const PreferenceStore& store, const QString& backendID, const QString& wish,
                            const QStringList& listed);

    // The writes, each to the store and the selection together, with the change signals for what
    // differs; the values come from the rules above. The engine becomes the selected one with the voice
    // (which is not stored: it is the engine's stored voice or its fallback).
    void selectBackend(const QString& backendID, const QString& voiceID);
    // An engine's voice; the selected voice too when it is the selected engine.
    void setVoice(const QString& backendID, const QString& voiceID);
    // The user's choice of an engine and voice, new or the same again: both stored and selected, then
    // `chosen`.
    void choose(const QString& backendID, const QString& voiceID);

signals:
    void backendChanged(const QString& previous, const QString& current);
    void voiceChanged(const QString& previous, const QString& current);
    // After every choice, changed or not, once the selection holds it.
    void chosen(const SelectedVoiceChoice& choice);

private:
    void assignBackend(const QString& backendID);
    void assignVoice(const QString& voiceID);

    Stores m_stores;
    QString m_backendID;
    QString m_voiceID;
};

} // namespace vz
