/*
 * Sets up one application state with a browser model made on first use, and records what the
 * picker does to the outside: closes are counted, and previews are listed as voice ID and force
 * flag. Tests change the state or the model, refresh, then read the rows.
 */
#pragma once
// The application state of the voice tests with the picker's browser model over it, recording the
// browser's closes.

#include "Vevozozu/voice-picker/VoicePreviewBrowserModel.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "platform/desktop-testing/GuiTestApplication.h"
#ifndef VZ_TEST_QT_PRINTERS
#define VZ_TEST_QT_PRINTERS // the view tests' printers stand for the catalogue's
#endif
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/tests/VoiceStateFixture.h"

#include <memory>
#include <vector>

namespace vz::test {

// The arguments are held by the coroutine itself, but the list is reached through a pointer and
// must outlive the task.
inline Task<> recordPickerPreview(std::vector<std::pair<QString, bool>>* previews, BackendVoiceOption voice,
                                  bool force)
{
    previews->push_back({voice.id, force});
    co_return;
}

class PickerTest : public VoiceStateTest {
public:
    VoicePreviewBrowserState& browser() { return *state().voices().voicePreviewBrowser(); }
    VoicePreviewBrowserModel& model()
    {
        // Made on first use, so a test can prepare the state before the model exists.
        if (!m_model) {
            previewPlayer = [this](BackendVoiceOption voice, bool force) {
                return recordPickerPreview(&previews, std::move(voice), force);
            };
            m_model = std::make_unique<VoicePreviewBrowserModel>(state(), voicePreviews(),
                                                                 [this] { ++dismissals; });
        }
        return *m_model;
    }
    QStringList listedVoices()
    {
        model().refresh();
        QStringList ids;
        for (const auto& entry : model().rows()->entries())
            ids.append(entry.row.voice.id);
        return ids;
    }
    QString rowID(const char* voiceID) const
    {
        return engineVoiceKey(kokoroID, QString::fromLatin1(voiceID));
    }

    int dismissals = 0;
    std::vector<std::pair<QString, bool>> previews;

private:
    // Declared last and so destroyed first, while the counter its close callback uses still
    // exists.
    std::unique_ptr<VoicePreviewBrowserModel> m_model;
};

} // namespace vz::test
