#pragma once
// Turns a chunk's text into the text one engine receives: every enabled override of that engine replaces
// its written text wherever it stands as a whole word (case-insensitive), longer written texts first.
// The returned projection carries word timings of the engine's text back onto the shown text.
//
// Thread-safe: synthesis applies overrides from its own tasks while the main thread replaces the list.

#include "Vevozozu/text-preparation/PronunciationOverride.h"
#include "word-timing/SynthesisTextProjection.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vz {

class PreferenceStore;

class PronunciationOverrideApplier {
public:
    explicit PronunciationOverrideApplier(std::vector<PronunciationOverride> overrides = {});

    std::vector<PronunciationOverride> overrides() const;
    // Whole replacement; each override's pattern is compiled here, once.
    void setOverrides(std::vector<PronunciationOverride> overrides);

    SynthesisTextProjection apply(const QString& text, const QString& backendID) const;

    // "(?i)(?<!\w)" + the written text escaped + "(?!\w)".
    static QString wholeWordPattern(const QString& writtenText);

private:
    struct Compiled;
    mutable std::mutex m_lock;
    std::shared_ptr<const Compiled> m_compiled;
};

// What the application state does after every edit: hand the list to the shared applier, then save it.
void applyAndSavePronunciationOverrides(const std::vector<PronunciationOverride>& overrides,
                                        PronunciationOverrideApplier& applier, PreferenceStore& store);

} // namespace vz
