/*
 * Keeps the configuration in the state, the hot keys held by the manager and the stored
 * preferences in step for the two shortcut actions. A new shortcut goes through review, then
 * registration, and only after that into the state, the preferences and the broadcast, so a
 * refusal leaves the last three untouched. Registered keys call back into the press handler, which
 * hands the press to the recorder or spawns a task for its action. A press handed over from before
 * start-up comes from the launch-request store instead, passes an age check and ends in the same
 * two calls on the actions object.
 */
#include "Vevozozu/app-shortcuts/AppShortcuts.h"

#include "Vevozozu/app-shortcuts/ShortcutKeycaps.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "VevozozuShortcutSupport/KeyboardShortcutValidation.h"
#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "platform/distributed-notifications/DistributedNotificationCenter.h"
#include "platform/log/Log.h"
#include "shared-identity/ProductIdentity.h"

#include <QUuid>

namespace vz {

const QString AppShortcuts::shortcutUnavailableMessage =
    QStringLiteral("Shortcut unavailable\nThis shortcut could not be registered. It may already be used by "
                   "the desktop or another "
                   "application. Choose a different shortcut.");
const QString AppShortcuts::invalidForRegistrationMessage =
    QStringLiteral("The shortcut is not valid for global registration.");

namespace {

// These two labels say where a press came from: they open the OCR status line and are passed to
// readSelection as its first argument.
const QString globalShortcutLabel = QStringLiteral("Global shortcut");
const QString closedAppShortcutLabel = QStringLiteral("Closed-app shortcut");

// Finds the first action, other than except, whose shortcut equals the candidate.
std::optional<AppShortcutKind> holderOf(const KeyboardShortcutConfiguration& configuration,
                                        const KeyboardShortcut& candidate, AppShortcutKind except)
{
    // Two cleared shortcuts must not count as a clash: without this, clearing one action while the
    // other is already empty could be reported as a conflict between them.
    if (!candidate.hasPrimaryKey())
        return std::nullopt;
    for (AppShortcutKind other : AppShortcutKinds::allCases)
        if (other != except && configuration.shortcut(other) == candidate)
            return other;
    return std::nullopt;
}

} // namespace

AppShortcuts::Dependencies AppShortcuts::Dependencies::fromServices(
    const AppStateServices& services, AppState& state, DistributedNotificationCenter& notifications,
    std::shared_ptr<ShortcutActionPerforming> actions, std::function<QDateTime()> clock)
{
    // The values are positional, so their order must follow the members of Dependencies. The three
    // service pointers are copied, which shares ownership with the services.
    return {state,
            notifications,
            std::move(actions),
            services.globalShortcutManager,
            services.shortcutLaunchRequestStore,
            services.menuBarActionFeedbackPresenter,
            std::move(clock)};
}

// m_presses is built from m_state.executor(), so m_state must stay declared before it in the
// class.
AppShortcuts::AppShortcuts(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_state(dependencies.state), m_notifications(dependencies.notifications),
      m_actions(std::move(dependencies.actions)), m_manager(std::move(dependencies.manager)),
      m_launchRequests(std::move(dependencies.launchRequests)), m_feedback(std::move(dependencies.feedback)),
      m_clock(std::move(dependencies.clock)), m_presses(m_state.executor())
{
}

GlobalShortcutManaging* AppShortcuts::manager() const
{
    return m_manager.get();
}

// Changes nothing, so an editor can call it freely to preview an answer. The order of the checks
// decides which answer wins: unchanged, then invalid, then conflict.
ShortcutAssignmentReview AppShortcuts::reviewShortcutAssignment(const KeyboardShortcut& candidate,
                                                                AppShortcutKind kind) const
{
    const KeyboardShortcutConfiguration& current = m_state.shortcuts().keyboardShortcutConfiguration();
    // Comes before validation, so keeping the current shortcut is accepted even if validation
    // would reject it.
    if (candidate == current.shortcut(kind))
        return ShortcutAssignmentReview::accepted();
    if (const auto validation = candidate.validation(); validation.isInvalid())
        return ShortcutAssignmentReview::invalid(*validation.message());
    if (const auto existing = holderOf(current, candidate, kind)) {
        const QString existingTitle = AppShortcutKinds::title(*existing);
        return ShortcutAssignmentReview::conflict(
            *existing, ShortcutKeycaps::compactLabel(candidate) + QStringLiteral(" is already assigned to ") +
                           existingTitle + QStringLiteral(". Move it to ") + AppShortcutKinds::title(kind) +
                           QStringLiteral("?\n\n") + existingTitle + QStringLiteral(" will be cleared."));
    }
    return ShortcutAssignmentReview::accepted();
}

// Runs the review again itself, so a caller cannot get past validation by leaving the review out.
ShortcutAssignmentOutcome AppShortcuts::applyShortcutAssignment(const KeyboardShortcut& candidate,
                                                                AppShortcutKind kind, bool confirmed)
{
    const KeyboardShortcutConfiguration current = m_state.shortcuts().keyboardShortcutConfiguration();
    if (candidate == current.shortcut(kind))
        return ShortcutAssignmentOutcome::unchanged();

    const ShortcutAssignmentReview review = reviewShortcutAssignment(candidate, kind);
    if (const auto* invalid = review.asInvalid())
        return ShortcutAssignmentOutcome::invalid(invalid->message);
    // Confirmation overrides a conflict only; an invalid candidate has already been turned away
    // above.
    if (review.asConflict() && !confirmed)
        return ShortcutAssignmentOutcome::needsConfirmation(review);

    // Example: OCR capture holds X and X is confirmed for the other action. Then displaced is OCR
    // capture, updated gives X to the other action and clears OCR capture, and affected lists
    // both.
    const std::optional<AppShortcutKind> displaced = holderOf(current, candidate, kind);
    KeyboardShortcutConfiguration updated = current;
    updated.setShortcut(candidate, kind);
    QList<AppShortcutKind> affected{kind};
    if (displaced) {
        updated.setShortcut(KeyboardShortcut::unassigned, *displaced);
        affected.append(*displaced);
    }

    // Before services start, clearing a shortcut only changes the configuration. One with a key is
    // registered even then, so a refusal is noticed before anything is saved.
    if (m_state.hasStartedServices || candidate.hasPrimaryKey()) {
        GlobalShortcutManaging* hotKeys = manager();
        // Both actions let go first, because the displaced one may hold the very key about to be
        // registered.
        if (hotKeys)
            for (AppShortcutKind each : affected)
                hotKeys->unregister(each);
        if (candidate.hasPrimaryKey()) {
            // With no manager this fails too, so a shortcut with a key is then never saved.
            const auto registered = registerGlobalShortcutHandler(candidate, kind);
            if (!registered.ok()) {
                if (hotKeys)
                    for (AppShortcutKind each : affected)
                        hotKeys->unregister(each);
                // Puts back what each affected action had, read from the copy taken at the top.
                // The state still holds the old configuration and needs no undoing. Results are
                // ignored here, since the failure to report is the candidate's.
                for (AppShortcutKind each : affected) {
                    const KeyboardShortcut previous = current.shortcut(each);
                    if (previous.hasPrimaryKey() && !previous.validation().isInvalid())
                        (void)registerGlobalShortcutHandler(previous, each);
                }
                return ShortcutAssignmentOutcome::registrationFailed(shortcutUnavailableMessage);
            }
        }
    }

    m_state.shortcuts().setKeyboardShortcutConfiguration(updated);
    // Saved before the broadcast, so a listener that reloads on hearing it finds the new values.
    // Without defaults the change stays in the state, and the broadcast still goes out.
    if (const auto& defaults = m_state.preferences().keyboardShortcutDefaults)
        KeyboardShortcutStore::save(updated, *defaults);
    postShortcutsChanged();
    return ShortcutAssignmentOutcome::applied();
}

void AppShortcuts::postShortcutsChanged()
{
    m_notifications.post(ShortcutSupportNotifications::shortcutsChanged());
}

// One error stands for three causes: no primary key, an invalid shortcut, or no manager.
Status<GlobalShortcutError> AppShortcuts::registerGlobalShortcutHandler(const KeyboardShortcut& shortcut,
                                                                        AppShortcutKind kind)
{
    GlobalShortcutManaging* hotKeys = manager();
    if (!shortcut.hasPrimaryKey() || shortcut.validation().isInvalid() || !hotKeys)
        return fail(GlobalShortcutError{ProductIdentity::errorDomain(u"KeyboardShortcuts"), 1,
                                        invalidForRegistrationMessage});
    // The manager keeps the handler for the life of the process; the controller may be gone by then.
    QPointer<AppShortcuts> self(this);
    // The shortcut is captured by value, so a recording event reports the combination this handler
    // was registered for, even if the configuration has changed since.
    return hotKeys->registerShortcut(kind, shortcut, [self, kind, shortcut] {
        if (self)
            self->handleGlobalShortcutPress(kind, shortcut);
    });
}

void AppShortcuts::refreshGlobalShortcutRegistration(AppShortcutKind kind, const KeyboardShortcut& shortcut,
                                                     QStringList& issues)
{
    // Releases the key before looking at the new shortcut, so an empty or invalid one also ends
    // the old registration.
    if (GlobalShortcutManaging* hotKeys = manager())
        hotKeys->unregister(kind);
    // A cleared shortcut is a normal choice and adds no issue.
    if (!shortcut.hasPrimaryKey())
        return;
    if (const auto validation = shortcut.validation(); validation.isInvalid()) {
        issues.append(AppShortcutKinds::title(kind) + QStringLiteral(": ") + *validation.message());
        return;
    }
    const auto registered = registerGlobalShortcutHandler(shortcut, kind);
    if (!registered.ok())
        issues.append(AppShortcutKinds::registrationFailureTitle(kind) + QStringLiteral(": ") +
                      registered.error().localizedDescription);
}

void AppShortcuts::registerStoredShortcuts()
{
    QStringList issues;
    const KeyboardShortcutConfiguration configuration = m_state.shortcuts().keyboardShortcutConfiguration();
    // A failure adds to issues and the loop goes on, so one refused key does not cost the other
    // action its registration.
    for (AppShortcutKind kind : AppShortcutKinds::allCases)
        refreshGlobalShortcutRegistration(kind, configuration.shortcut(kind), issues);
    if (!issues.isEmpty())
        m_state.status().setCaptureStatus(issues.join(QLatin1Char(' ')));
}

void AppShortcuts::handleGlobalShortcutPress(AppShortcutKind kind, const KeyboardShortcut& shortcut)
{
    // Tested before hasStartedServices, so recording works before services start; any other press
    // at that time is dropped.
    if (m_isRecording) {
        // The fresh id makes two presses of the same combination distinct events.
        m_state.shortcuts().setShortcutRecordingEvent(ShortcutRecordingEvent{QUuid::createUuid(), shortcut});
        return;
    }
    // Never inline: the action awaits capture and playback, and the hot-key callback must return first.
    if (m_state.hasStartedServices)
        m_presses.spawn(runGlobalShortcutAction(kind));
}

Task<void> AppShortcuts::runGlobalShortcutAction(AppShortcutKind kind)
{
    // Either flag may have changed since the press.
    if (!m_state.hasStartedServices || m_isRecording)
        co_return;
    if (kind == AppShortcutKind::ocrCapture) {
        m_state.status().setInteractionStatus(globalShortcutLabel +
                                              QStringLiteral(" triggered OCR Capture."));
        co_await m_actions->startOCRCapture(false, ReadActionOrigin::globalShortcut);
    } else {
        co_await m_actions->readSelection(globalShortcutLabel, false, ReadActionOrigin::globalShortcut);
    }
}

std::optional<ShortcutLaunchRequest> AppShortcuts::acknowledgeClosedAppShortcutRequest()
{
    const auto& store = m_launchRequests;
    // Without a store, the unavailable store answers instead, and both cases share the failure
    // check below.
    auto acknowledged = store ? store->acknowledge() : UnavailableShortcutLaunchRequestStore().acknowledge();
    if (!acknowledged.ok()) {
        m_state.status().setInteractionStatus(
            QStringLiteral("Could not acknowledge the closed-app shortcut request: ") +
            acknowledged.error().description);
        return std::nullopt;
    }
    // May still be empty: success with no value means there was no request to acknowledge.
    return *acknowledged;
}

// Unlike runGlobalShortcutAction, this does not look at hasStartedServices or the recording flag,
// so it relies on being called late in start-up.
Task<bool> AppShortcuts::handlePendingClosedAppShortcutRequest()
{
    const auto& store = m_launchRequests;
    if (!store)
        co_return false;
    // A request that cannot be taken is left where it is, without a word: no action runs.
    auto taken = store->takePendingRequest();
    // Two separate cases end here: the store failed, or it succeeded and held no request.
    if (!taken.ok() || !taken->has_value())
        co_return false;
    const ShortcutLaunchRequest& request = **taken;
    // With the limit at 30, an age of 30 still runs and 31 is dropped. A creation time ahead of
    // the clock gives a negative age and also runs.
    if (const qint64 age = request.createdAt.secsTo(m_clock()); age > staleClosedAppRequestSeconds) {
        const QString action = AppShortcutKinds::title(request.action);
        logInfo(
            logCategory("app-shortcuts"), u"stale closed-app shortcut request dropped",
            {{"action", action}, {"ageSeconds", age}, {"acknowledged", request.acknowledgedAt.has_value()}});
        // Unacknowledged, the helper has already asked the user to open the application by hand.
        if (request.acknowledgedAt) {
            const QString message = QStringLiteral("The shortcut was pressed more than %1 seconds before ")
                                        .arg(staleClosedAppRequestSeconds) +
                                    QString(ProductIdentity::displayName) +
                                    QStringLiteral(" was ready, so ") + action +
                                    QStringLiteral(" did not run. Press the shortcut again.");
            m_state.status().setInteractionStatus(message);
            m_feedback->present(
                {QStringLiteral("Shortcut Press Too Old"), message, MenuBarActionFeedback::Kind::readAction});
        }
        // The request has been taken by now, yet the result is false because no action ran.
        co_return false;
    }
    if ((*taken)->action == AppShortcutKind::ocrCapture) {
        m_state.status().setInteractionStatus(closedAppShortcutLabel +
                                              QStringLiteral(" triggered OCR Capture."));
        co_await m_actions->startOCRCapture(false, ReadActionOrigin::closedAppShortcut);
    } else {
        co_await m_actions->readSelection(closedAppShortcutLabel, false, ReadActionOrigin::closedAppShortcut);
    }
    // Reached once the action has finished; true says that it ran, not that it succeeded.
    co_return true;
}

} // namespace vz
