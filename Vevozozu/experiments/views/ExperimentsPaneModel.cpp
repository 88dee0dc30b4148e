/*
 * Runs the Experiments pane: it owns the models of its sections, passes showing and resetting on
 * to them, and handles the pause fade setting and the joke button itself. A press takes the next
 * message, shows the button down, starts a timed release and sends the message to be read aloud.
 * The state and flight recorder must not be null, as the constructor dereferences both.
 */
#include "Vevozozu/experiments/views/ExperimentsPaneModel.h"

#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "Vevozozu/experiments/views/detail/ObservedGroups.h"
#include "Vevozozu/read-actions/ReadNowStarting.h"
#include "platform/async/Awaitables.h"

namespace vz {

namespace {

// Waits for the read and drops its admission, giving a task without a value. The read is taken by
// value so that this coroutine owns it while it waits.
Task<void> discardingAdmission(Task<ReadNowPlaybackAdmission> read)
{
    co_await std::move(read);
}

} // namespace

ExperimentsPaneModel::ExperimentsPaneModel(Dependencies d, QObject* parent)
    : QObject(parent), m_state(d.state), m_readStart(std::move(d.readStart)), m_speech(std::move(d.speech)),
      m_onClose(std::move(d.onClose)), m_messages(std::move(d.messages)),
      m_predictive(std::move(d.predictiveBuffering)), m_flightRecorder(*d.flightRecorder),
      m_composer(*d.state, std::move(d.draftReader))
{
    // Only the speech settings are watched here, for the pause fade; the composer watches its own
    // groups.
    observeEveryProperty(this, "sourceChanged()", {&d.state->speech()});
}

double ExperimentsPaneModel::pauseFadeMilliseconds() const
{
    return m_state->speech().pauseResumeFadeOutDurationMilliseconds();
}

QString ExperimentsPaneModel::pauseFadeValueLine() const
{
    return QStringLiteral("Currently %1 \u00B7 Recommended %2")
        .arg(pauseResumeFadeOutDurationLabel(pauseFadeMilliseconds()),
             pauseResumeFadeOutDurationLabel(recommendedPauseFadeMilliseconds));
}

bool ExperimentsPaneModel::canUseRecommendedPauseFade() const
{
    return pauseFadeMilliseconds() != recommendedPauseFadeMilliseconds;
}

void ExperimentsPaneModel::shown()
{
    m_flightRecorder.refresh();
    m_composer.shown();
}

void ExperimentsPaneModel::close()
{
    if (m_onClose)
        m_onClose();
}

// The button's release is the pane's own: it ends with the pane instead of sleeping on without it.
ExperimentsPaneModel::~ExperimentsPaneModel()
{
    m_pressRelease.cancel();
}

void ExperimentsPaneModel::pressDoNotPress()
{
    // Taken before anything else, so with no messages the button does not even go down.
    const auto message = m_messages.nextMessage();
    if (!message)
        return;
    m_isDoNotPressButtonPressed = true;
    emit changed();
    m_pressRelease.cancel(); // a press during the last one's release starts it anew
    m_pressRelease = spawn(m_state->executor(), releasePress());
    // Without a read start the button still goes down and up, but nothing is read.
    if (m_readStart)
        doNotPressRead =
            spawn(m_state->executor(), discardingAdmission(m_readStart->startReadNow(
                                           *message, ContentSource::typedText, std::nullopt, std::nullopt,
                                           doNotPressTitle, ReadActionOrigin::currentWindow, std::nullopt)));
}

Task<void> ExperimentsPaneModel::releasePress()
{
    // The pane may be gone when the sleep ends, so members are reached only through this pointer
    // and after checking it.
    const QPointer<ExperimentsPaneModel> self(this);
    try {
        co_await sleepFor(0.14);
    } catch (...) {
        co_return; // a later press, a reset or the pane's end took the button over
    }
    if (self) {
        self->m_isDoNotPressButtonPressed = false;
        emit self->changed();
    }
}

void ExperimentsPaneModel::resetViewState(DoNotPressMessageSequence messages)
{
    // A freshly loaded sequence starts at its first message again.
    m_messages = std::move(messages);
    // Set here because the release cancelled on the next line will no longer do it.
    m_isDoNotPressButtonPressed = false;
    m_pressRelease.cancel();
    m_predictive.cancelReset();
    m_flightRecorder.resetViewState();
    m_composer.resetViewState();
    emit changed();
}

void ExperimentsPaneModel::setPauseFadeMilliseconds(double milliseconds)
{
    // No changed signal is sent here: the value is read back from the speech settings, whose
    // observer reports the change.
    SpeechStorageSettings::setPauseResumeFadeOutDurationMilliseconds(*m_state, *m_speech, milliseconds);
}

void ExperimentsPaneModel::useRecommendedPauseFade()
{
    setPauseFadeMilliseconds(recommendedPauseFadeMilliseconds);
}

} // namespace vz
