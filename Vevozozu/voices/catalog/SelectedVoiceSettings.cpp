/*
 * Resolves the selected engine and voice at the start and afterwards carries each change to the
 * stores and to the members. The constructor settles the engine first, because both the voice
 * listing and the voice's storage key depend on it. Later writes go to the store before the
 * members change and signals are sent, so a slot that reads the store finds the new value. The
 * public writes take their identifiers as given; checking them against the offered engines and
 * listed voices is left to backendFor and voiceFor.
 */
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <utility>

namespace vz {

SelectedVoiceSettings::SelectedVoiceSettings(Stores stores, const QList<BackendDefinition>& offered,
                                             const VoiceListing& listed, QObject* parent)
    : QObject(parent), m_stores(std::move(stores))
{
    // With no stored engine the wish is an empty string, which falls through to the built-in
    // engine. Members are set directly here, so no change signal is sent during construction.
    m_backendID = backendFor(m_stores.backend->stringValue(backendKey).value_or(QString()), offered);
    m_voiceID = voiceFor(m_backendID, {}, listed(m_backendID));
    const QString voiceKey = voiceKeyPrefix + m_backendID;
    // The store is corrected only when it already held a voice and a different one was found. A
    // voice that was never stored stays unstored, and an engine that lists no voices keeps its
    // stored value.
    if (const auto stored = m_stores.voice->stringValue(voiceKey);
        stored && !m_voiceID.isEmpty() && *stored != m_voiceID)
        m_stores.voice->setString(voiceKey, m_voiceID);
}

QString SelectedVoiceSettings::backendFor(const QString& wish, const QList<BackendDefinition>& offered)
{
    for (const auto& backend : offered)
        if (backend.id == wish)
            return wish;
    return QString(EngineIdentifier::tindrel);
}

QString SelectedVoiceSettings::voiceFor(const PreferenceStore& store, const QString& backendID,
                                        const QString& wish, const QStringList& listed)
{
    if (listed.isEmpty())
        return {};
    if (!wish.isEmpty() && listed.contains(wish))
        return wish;
    // If "b" is stored and the engine lists "a" and "c", the stored voice is passed over and the
    // default is tried next; if that is not listed either, the result is "a".
    if (const auto stored = store.stringValue(voiceKeyPrefix + backendID); stored && listed.contains(*stored))
        return *stored;
    if (const auto fallback = BackendDefinition::defaultVoiceIDForBackend(backendID);
        fallback && listed.contains(*fallback))
        return *fallback;
    return listed.first();
}

QString SelectedVoiceSettings::voiceFor(const QString& backendID, const QString& wish,
                                        const QStringList& listed) const
{
    return voiceFor(*m_stores.voice, backendID, wish, listed);
}

void SelectedVoiceSettings::assignBackend(const QString& backendID)
{
    // The member takes its new value before the signal goes out, so slots already read the new
    // engine. The voice is assigned after that, so during backendChanged voiceID() still returns
    // the previous one.
    const QString previous = std::exchange(m_backendID, backendID);
    if (previous != backendID)
        emit backendChanged(previous, backendID);
}

void SelectedVoiceSettings::assignVoice(const QString& voiceID)
{
    const QString previous = std::exchange(m_voiceID, voiceID);
    if (previous != voiceID)
        emit voiceChanged(previous, voiceID);
}

void SelectedVoiceSettings::selectBackend(const QString& backendID, const QString& voiceID)
{
    m_stores.backend->setString(backendKey, backendID);
    assignBackend(backendID);
    assignVoice(voiceID);
}

void SelectedVoiceSettings::setVoice(const QString& backendID, const QString& voiceID)
{
    m_stores.voice->setString(voiceKeyPrefix + backendID, voiceID);
    if (backendID == m_backendID)
        assignVoice(voiceID);
}

void SelectedVoiceSettings::choose(const QString& backendID, const QString& voiceID)
{
    // Captured before the assignments below, which would otherwise overwrite the previous engine
    // and voice.
    SelectedVoiceChoice choice{m_backendID, m_voiceID, backendID, voiceID};
    m_stores.backend->setString(backendKey, backendID);
    m_stores.voice->setString(voiceKeyPrefix + backendID, voiceID);
    assignBackend(backendID);
    assignVoice(voiceID);
    emit chosen(choice);
}

} // namespace vz
