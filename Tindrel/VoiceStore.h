#pragma once
// The voices of a model directory's "voices" folder, plus any registered at run time. A voice whose file
// is there but damaged is not listed, and asking for it gives the file's fault. Shared by all
// threads of an engine; every access takes the registration lock.

#include "Tindrel/VoicePack.h"

#include <QStringList>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vz::tindrel {

class VoiceStore {
public:
    static Result<std::shared_ptr<VoiceStore>, KokoroEngineError> load(const QString& directory);
    VoiceStore() = default;

    Result<VoicePack, KokoroEngineError> voicePack(const QString& name) const;
    void registerVoice(const QString& name, std::vector<float> embedding);
    std::vector<std::pair<QString, std::vector<float>>> embeddings() const;
    QStringList sortedVoiceNames() const;

private:
    void rebuildNames();

    mutable std::mutex m_registrationLock;
    std::map<QString, VoicePack> m_voicePacks;
    // Voices whose file is there but could not be loaded, with why.
    std::map<QString, KokoroEngineError> m_damagedVoices;
    QStringList m_sortedVoiceNames;
};

} // namespace vz::tindrel
