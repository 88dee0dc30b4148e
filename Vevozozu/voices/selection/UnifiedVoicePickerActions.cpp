/*
 * Drives the voice picker's open, browse and speed actions by reading and writing groups of the
 * application state. Opening and browsing both set the browsed engine first and its language
 * filter after it. The speed control works for a single engine. Its lock, help text and change
 * share one test for a current queue item of the browsed engine, so a read of another engine does
 * not hold them back. The gauge beside the selected voice uses the same number formatting but
 * follows the selected engine, not the browsed one.
 */
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QPointer>
#include <algorithm>
#include <cstdio>

namespace vz {

namespace {

const QString kokoroID(EngineIdentifier::tindrel);

bool hasActiveTimelinePlayback(const AppState& state)
{
    return state.queue().queueTransportMetrics().hasActiveTimelinePlayback;
}

// The remembered set may name languages the engine does not offer, so it is normalized before use;
// with nothing remembered, English is the start. Normalization takes the picker's engine from the
// state, not from backendID, so callers set the browsed engine before they call this.
LanguageCodeSet rememberedLanguages(const AppState& state, const QString& backendID)
{
    const auto remembered =
        VoiceLanguage::rememberedSelection(backendID, *state.preferences().voiceLanguageFilterDefaults);
    return VoiceSelection::normalizedVoiceLanguageSelection(
        state, remembered.value_or(LanguageCodeSet{QStringLiteral("en")}));
}

// The read being played is one of the browsed engine.
std::optional<QueueItem> timelineItemOfBrowsedEngine(const AppState& state)
{
    if (!hasActiveTimelinePlayback(state))
        return std::nullopt;
    auto item = QueueViews::currentQueueItem(state);
    // An item of another engine counts as none, which lets the browsed engine's speed be set for
    // future reads while that item plays.
    if (!item || item->backendID != VoiceSelection::unifiedVoicePickerBackendID(state))
        return std::nullopt;
    return item;
}

QString twoDecimalSpeed(double speed)
{
    return twoDecimalSpeedText(speed) + u'x';
}

} // namespace

QString twoDecimalSpeedText(double speed)
{
    // Qt's own formatting rounds an exact tie away from zero; the C library's printf does not.
    char digits[64];
    const int length = std::snprintf(digits, sizeof digits, "%.2f", speed);
    // snprintf returns a negative number on failure and the full wanted length when the buffer is
    // too short. The clamp turns these into 0 and 63, so no more characters are read than were
    // written.
    QString text = QString::fromLatin1(digits, std::clamp(length, 0, int(sizeof digits) - 1));
    text.replace(u',', u'.'); // the process runs in the user's locale, whose printf may write a comma
    return text;
}

QString formattedSpeedMultiplier(double speed)
{
    QString text = twoDecimalSpeedText(speed);
    // The second test keeps one decimal: 1.00 loses a zero and stops at 1.0, while 0.70 becomes
    // 0.7.
    while (text.endsWith(u'0') && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    return text + u'x';
}

// The symbol is chosen from the exact multiplier and the text from the rounded one, so equal texts
// can carry different symbols: 0.624 and 0.625 both read 0.62x, but the first shows 0percent and
// the second 33percent. A multiplier of 1.0 shows 50percent.
VoiceSpeedIndicator::VoiceSpeedIndicator(double speedMultiplier)
    : text(formattedSpeedMultiplier(speedMultiplier))
{
    // Each bound belongs to the row above it.
    if (speedMultiplier < 0.625)
        symbolName = QStringLiteral("gauge.with.dots.needle.0percent");
    else if (speedMultiplier < 0.875)
        symbolName = QStringLiteral("gauge.with.dots.needle.33percent");
    else if (speedMultiplier < 1.125)
        symbolName = QStringLiteral("gauge.with.dots.needle.50percent");
    else if (speedMultiplier < 1.575)
        symbolName = QStringLiteral("gauge.with.dots.needle.67percent");
    else
        symbolName = QStringLiteral("gauge.with.dots.needle.100percent");
}

namespace VoiceSelection {

void openUnifiedVoicePicker(AppState& state)
{
    VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    // Availability is gathered for each engine up front, because browsing later reads this map
    // instead of asking again.
    PreviewAvailabilityByBackendID availability;
    for (const BackendDefinition& backend : state.engines().backends)
        availability.insert(backend.id, voicePreviewAvailability(state, backend.id));
    browser.setPreviewAvailabilityByBackendID(availability);
    const QString selected = state.voices().selectedBackendID();
    browser.setBrowsedBackendID(selected);
    browser.setLanguageSelection(rememberedLanguages(state, selected));
    // Presented last, when the engine, its languages and the availability are already in place.
    browser.setIsPresented(true);
}

void closeUnifiedVoicePicker(AppState& state)
{
    state.voices().voicePreviewBrowser()->setIsPresented(false);
}

void browseUnifiedPickerBackend(AppState& state, const QString& backendID)
{
    if (!state.engines().backend(backendID))
        return;
    VoicePreviewBrowserState& browser = *state.voices().voicePreviewBrowser();
    browser.setBrowsedBackendID(backendID);
    browser.setLanguageSelection(rememberedLanguages(state, backendID));
    // Only a hint: the engine is already browsed by now, whatever its availability. It appears
    // when a paused read exists and the browsed engine is neither the selected one nor available.
    // An engine absent from the map counts as needing setup.
    if (hasActiveTimelinePlayback(state) && state.playback().isPlaybackPaused() &&
        backendID != state.voices().selectedBackendID() &&
        browser.previewAvailabilityByBackendID().value(
            backendID, UnifiedVoicePickerPreviewAvailability::setupRequired) !=
            UnifiedVoicePickerPreviewAvailability::available)
        browser.setStatus(
            QStringLiteral("Set up ") + backendDisplayName(state, backendID) +
            QStringLiteral(" before switching the paused read. The current paused read is unchanged."));
}

double unifiedPickerSpeedMultiplier(const AppState& state, const EngineSpeedSettings& speeds)
{
    if (unifiedVoicePickerBackendID(state) != kokoroID)
        return 1.0;
    return speeds.kokoroSpeed();
}

std::pair<double, double> unifiedPickerSpeedRange()
{
    return {EngineSpeedSettings::kokoroRange.lowerBound, EngineSpeedSettings::kokoroRange.upperBound};
}

// The lock needs a current item of the browsed engine, so browsing elsewhere or having no active
// read leaves the control unlocked.
bool isUnifiedPickerSpeedLocked(const AppState& state)
{
    return unifiedVoicePickerBackendID(state) == kokoroID && timelineItemOfBrowsedEngine(state) &&
           isVoiceSelectionLocked(state);
}

QString unifiedPickerSpeedHelpText(const AppState& state)
{
    const QString browsed = unifiedVoicePickerBackendID(state);
    if (browsed != kokoroID)
        return {};
    const QString name = backendDisplayName(state, browsed);
    if (!timelineItemOfBrowsedEngine(state))
        return QStringLiteral("Set the speed for future ") + name + QStringLiteral(" reads.");
    // Asked before the pause test, so a switch under way is what the user reads about even if the
    // read is not paused at that moment.
    if (state.playback().isPausedVoiceSwitchInProgress())
        return QStringLiteral("Preparing the paused read for the speed change.");
    if (!state.playback().isPlaybackPaused())
        return QStringLiteral("Pause playback to change the ") + name + QStringLiteral(" speed.");
    return QStringLiteral("Change the speed and restart from the current location.");
}

// Without a current read of the browsed engine the speed is stored at once. With one, the read
// must be paused, no switch may be under way and its voice must still be listed. Each of these
// refusals writes the interaction status and leaves the stored speed as it was; another browsed
// engine returns false without a message.
bool setUnifiedPickerSpeedMultiplier(AppState& state, EngineSpeedSettings& speeds, double speed)
{
    const QString browsed = unifiedVoicePickerBackendID(state);
    if (browsed != kokoroID)
        return false;
    // Only this result is compared and stored, never the raw request, so a slider value outside
    // the range cannot reach the settings.
    const double clamped = EngineSpeedSettings::kokoroSpeedFor(speed);
    const auto item = timelineItemOfBrowsedEngine(state);
    if (!item) {
        SpeechStorageSettings::setKokoroSpeedMultiplier(state, speeds, clamped);
        return true;
    }
    if (!state.playback().isPlaybackPaused()) {
        state.status().setInteractionStatus(activePlaybackRefusal);
        return false;
    }
    if (state.playback().isPausedVoiceSwitchInProgress()) {
        state.status().setInteractionStatus(switchInProgressRefusal);
        return false;
    }
    // The voice is looked up by the read's own id, not the picker's selection, since the two can
    // differ.
    const auto options = voiceOptions(state, item->backendID);
    const auto voice = std::find_if(options.begin(), options.end(), [&](const BackendVoiceOption& option) {
        return option.id == item->voiceID;
    });
    if (voice == options.end()) {
        state.status().setInteractionStatus(QStringLiteral("The paused read is not using a ") +
                                            backendDisplayName(state, browsed) +
                                            QStringLiteral(" voice that can change speed."));
        return false;
    }
    // Comes after the refusals, so an unchanged speed still reports why a playing read cannot be
    // changed. Here it counts as success without writing the setting again.
    if (clamped == speeds.kokoroSpeed())
        return true;
    // The paused read's change follows the new speed.
    SpeechStorageSettings::setKokoroSpeedMultiplier(state, speeds, clamped);
    return true;
}

// The speed comes from the state's speech settings, so the gauge needs no EngineSpeedSettings from
// its caller.
std::optional<VoiceSpeedIndicator> selectedVoiceSpeedIndicator(const AppState& state)
{
    if (state.voices().selectedBackendID() != kokoroID)
        return std::nullopt;
    return VoiceSpeedIndicator(state.speech().kokoroSpeechSettings().speedMultiplier());
}

} // namespace VoiceSelection
} // namespace vz
