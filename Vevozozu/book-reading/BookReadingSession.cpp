#include "Vevozozu/book-reading/BookReadingSession.h"

#include "platform/async/Errors.h"

#include <QRegularExpression>

namespace vz {

namespace {

using PhaseKind = BookReadingPhase::Kind;
using OCRKind = OCRCaptureError::Kind;
using Suspension = BookReadingSuspensionReason;

PhaseKind workingPhase(int actionKind)
{
    static constexpr PhaseKind phases[] = {PhaseKind::recognizing, PhaseKind::recapturing,
                                           PhaseKind::admitting, PhaseKind::transitioning};
    return phases[actionKind];
}

// A page window that was resized, closed or moved off its screen ends the reading.
std::optional<BookReadingEndReason> windowEndReason(OCRKind kind)
{
    if (kind == OCRKind::sourceWindowResized)
        return BookReadingEndReason::sourceWindowResized;
    if (kind == OCRKind::readingAreaUnavailable || kind == OCRKind::readingAreaOffDisplay)
        return BookReadingEndReason::readingAreaUnavailable;
    return std::nullopt;
}

} // namespace

BookReadingSession::BookReadingSession(Executor& executor, Configuration configuration)
    : m_executor(executor), m_configuration(std::move(configuration))
{
    Q_ASSERT(!m_configuration.regions.isEmpty() && m_configuration.ocrRecognizer &&
             m_configuration.pageTurner && m_configuration.admitReading && m_configuration.waitForPageRender);
}

BookReadingSession::~BookReadingSession() = default;

QString BookReadingSession::normalizedView(const QStringList& regionTexts)
{
    // Unicode white space: recognition gives no-break and thin spaces as often as plain ones.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QStringList regions;
    for (const QString& text : regionTexts) {
        const QStringList words = text.split(whitespace, Qt::SkipEmptyParts);
        if (!words.isEmpty())
            regions << words.join(u' ').toLower();
    }
    return regions.join(u' ');
}

QString BookReadingSession::withoutPagerStatusLine(const QString& regionText)
{
    static const QRegularExpression status(
        QStringLiteral("^(?:.*\\(END\\)|--More--.*|(?:\\S+ )?lines \\d+-\\d+(?:/\\d+)?(?: \\d+%)?|"
                       "(?:\\S+ )?byte \\d+(?:/\\d+)?(?: \\d+%)?|Manual page .* line \\d+.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    // The pager's prompt: a colon or a bar, perhaps read with a stray letter beside it, and no word.
    static const QRegularExpression prompt(QStringLiteral("^[^\\p{L}\\p{N}]*\\p{L}?[^\\p{L}\\p{N}]*$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString text = regionText;
    while (text.endsWith(u'\n') || text.endsWith(u' ') || text.endsWith(u'\t'))
        text.chop(1);
    const qsizetype lineStart = text.lastIndexOf(u'\n') + 1;
    if (lineStart == 0)
        return regionText; // a one-line region is the page's text
    const QString last = text.mid(lineStart).trimmed();
    const bool promptLike =
        last.size() <= 3 && (last.contains(u':') || last.contains(u'|')) && prompt.match(last).hasMatch();
    if (!promptLike && !status.match(last).hasMatch())
        return regionText;
    return text.left(lineStart);
}

// Transitions ----------------------------------------------------------------------------------------------

void BookReadingSession::setPhase(BookReadingPhase phase)
{
    m_phase = phase;
    emit phaseChanged();
    if (m_configuration.phaseDidChange)
        m_configuration.phaseDidChange(m_phase);
}

bool BookReadingSession::isCurrent(int generation, PhaseKind working) const
{
    return m_transitionGeneration == generation && m_phase.kind() == working;
}

void BookReadingSession::perform(Action action)
{
    m_pendingAction = action;
    const int generation = ++m_transitionGeneration;
    setPhase(workingPhase(int(action.kind)));
    m_transitionTask.cancel();
    m_transitionTask = spawn(m_executor, runStep(m_lifetime.weak(), this, action, generation));
}

Task<void> BookReadingSession::runStep(WeakLifetime alive, BookReadingSession* self, Action action,
                                       int generation)
{
    if (!alive)
        co_return;
    try {
        switch (action.kind) {
        case Action::Kind::captureView:
            co_await self->captureView(alive, action.outcome, generation);
            break;
        case Action::Kind::retryView:
            co_await self->retryView(alive, action.outcome, generation);
            break;
        case Action::Kind::admitRegion:
            co_await self->admitRegion(alive, generation);
            break;
        case Action::Kind::turnPage:
            co_await self->turnPage(alive, generation);
            break;
        }
    } catch (const CancellationError&) {
        // Superseded or stopped: whatever replaced the step owns the session now.
    }
}

void BookReadingSession::advanceToNextRegion()
{
    ++m_currentRegionIndex;
    if (m_currentRegionIndex >= m_capturedRegionTexts.size())
        perform({Action::Kind::turnPage});
    else
        perform({Action::Kind::admitRegion});
}

void BookReadingSession::suspendOrFailToStart(Suspension reason, int generation)
{
    if (m_hasAdmittedPlayableRegion) {
        if (m_transitionGeneration == generation)
            setPhase(BookReadingPhase::suspended(reason));
        return;
    }
    switch (reason) {
    case Suspension::sourceUnavailable:
        return failToStart(BookReadingStartupFailure::sourceUnavailable, generation);
    case Suspension::ocrFailure:
        return failToStart(BookReadingStartupFailure::ocrFailure, generation);
    case Suspension::textRecognitionUnavailable:
        return failToStart(BookReadingStartupFailure::textRecognitionUnavailable, generation);
    default:
        return failToStart(BookReadingStartupFailure::admissionFailure, generation);
    }
}

void BookReadingSession::end(BookReadingEndReason reason, int generation)
{
    if (m_transitionGeneration == generation)
        finish(BookReadingPhase::ended(reason));
}

void BookReadingSession::failToStart(BookReadingStartupFailure failure, int generation)
{
    if (m_transitionGeneration == generation)
        finish(BookReadingPhase::failedToStart(failure));
}

void BookReadingSession::finish(BookReadingPhase phase)
{
    ++m_transitionGeneration;
    m_transitionTask.cancel();
    m_activeAdmissionID.reset();
    setPhase(phase);
}

// What the user and playback do ----------------------------------------------------------------------------

void BookReadingSession::start()
{
    if (m_phase.kind() == PhaseKind::idle)
        perform({Action::Kind::captureView, UnchangedViewOutcome::suspend});
}

void BookReadingSession::pause()
{
    switch (m_phase.kind()) {
    case PhaseKind::recognizing:
    case PhaseKind::admitting:
    case PhaseKind::reading:
    case PhaseKind::transitioning:
    case PhaseKind::recapturing:
    case PhaseKind::paused:
        ++m_transitionGeneration;
        m_transitionTask.cancel();
        setPhase(PhaseKind::paused);
        return;
    default:
        return;
    }
}

void BookReadingSession::resume()
{
    if (m_phase.kind() != PhaseKind::paused && !m_phase.isSuspended())
        return;
    if (m_drainReceivedWhilePaused) {
        m_drainReceivedWhilePaused = false;
        m_activeAdmissionID.reset();
        advanceToNextRegion();
        return;
    }
    if (m_activeAdmissionID) {
        setPhase(PhaseKind::reading);
        return;
    }
    const auto reason = m_phase.suspensionReason();
    if (reason == Suspension::unchangedView)
        perform({Action::Kind::turnPage});
    else if (reason == Suspension::sourceUnavailable)
        perform({Action::Kind::captureView, UnchangedViewOutcome::turnAgain});
    else
        perform(m_pendingAction);
}

void BookReadingSession::stop()
{
    ++m_transitionGeneration;
    m_transitionTask.cancel();
    m_activeAdmissionID.reset();
    setPhase(PhaseKind::stopped);
}

void BookReadingSession::regionPlaybackFinished(const QUuid& admissionID)
{
    if (!m_activeAdmissionID || *m_activeAdmissionID != admissionID)
        return;
    if (m_phase.kind() == PhaseKind::paused) {
        m_drainReceivedWhilePaused = true;
    } else if (m_phase.kind() == PhaseKind::reading) {
        m_activeAdmissionID.reset();
        advanceToNextRegion();
    }
}

void BookReadingSession::regionPlaybackFailed(const QUuid& admissionID)
{
    if (!m_activeAdmissionID || *m_activeAdmissionID != admissionID)
        return;
    m_activeAdmissionID.reset();
    m_pendingAction = {Action::Kind::admitRegion};
    setPhase(BookReadingPhase::suspended(Suspension::playbackFailure));
}

// Steps ----------------------------------------------------------------------------------------------------

Task<void> BookReadingSession::captureView(WeakLifetime alive, UnchangedViewOutcome outcome, int generation)
{
    QStringList raw;
    for (const OCRSelectionRegion& region : m_configuration.regions) {
        std::optional<Result<QString, OCRCaptureError>> text;
        try {
            text = co_await m_configuration.ocrRecognizer->recognizeText(
                region, m_configuration.sourceIdentity.processIdentifier, m_configuration.textOrderMode,
                m_windowGuard);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
        }
        if (!alive)
            co_return;
        if (!text) {
            co_return suspendOrFailToStart(Suspension::ocrFailure, generation);
        } else if (text->ok()) {
            raw << **text;
        } else if (text->error().kind() == OCRKind::noRecognizedText) {
            raw << QString();
        } else if (const auto ending = windowEndReason(text->error().kind())) {
            co_return end(*ending, generation);
        } else {
            switch (text->error().kind()) {
            case OCRKind::sourceWindowUnavailable:
                co_return suspendOrFailToStart(Suspension::sourceUnavailable, generation);
            case OCRKind::recognitionFailed:
                co_return suspendOrFailToStart(Suspension::textRecognitionUnavailable, generation);
            default:
                co_return suspendOrFailToStart(Suspension::ocrFailure, generation);
            }
        }
        if (!isCurrent(generation, PhaseKind::recognizing))
            co_return;
    }

    QStringList regionTexts;
    for (const QString& text : raw)
        if (const QString trimmed = withoutPagerStatusLine(text).trimmed(); !trimmed.isEmpty())
            regionTexts << trimmed;
    const QString view = normalizedView(regionTexts);

    if (view.isEmpty()) {
        if (!m_hasAdmittedPlayableRegion)
            co_return failToStart(BookReadingStartupFailure::noUsableText, generation);
        if (++m_consecutiveBlankViews < blankViewsBeforeSuspension)
            co_return perform({Action::Kind::turnPage});
        co_return setPhase(BookReadingPhase::suspended(Suspension::repeatedBlankViews));
    }
    m_consecutiveBlankViews = 0;
    if (m_previousNormalizedView != view) {
        m_previousNormalizedView = view;
        m_capturedRegionTexts = regionTexts;
        m_currentRegionIndex = 0;
        co_return perform({Action::Kind::admitRegion});
    }
    if (!m_duplicateRetryUsed) {
        m_duplicateRetryUsed = true;
        co_return perform({Action::Kind::retryView, outcome});
    }
    if (outcome == UnchangedViewOutcome::turnAgain)
        co_return perform({Action::Kind::turnPage});
    setPhase(BookReadingPhase::suspended(Suspension::unchangedView));
}

Task<void> BookReadingSession::retryView(WeakLifetime alive, UnchangedViewOutcome outcome, int generation)
{
    co_await m_configuration.waitForPageRender();
    if (!alive || !isCurrent(generation, PhaseKind::recapturing))
        co_return;
    // The re-capture compares with the same page: the previous view stays.
    m_capturedRegionTexts.clear();
    m_currentRegionIndex = 0;
    perform({Action::Kind::captureView, outcome});
}

Task<void> BookReadingSession::admitRegion(WeakLifetime alive, int generation)
{
    if (m_currentRegionIndex < 0 || m_currentRegionIndex >= m_capturedRegionTexts.size())
        co_return perform({Action::Kind::turnPage});
    const QUuid admissionID = QUuid::createUuid();
    m_activeAdmissionID = admissionID;

    std::optional<Result<BookReadingAdmission, BookReadingAdmissionError>> answer;
    try {
        // Once handed over, the region's admission runs to its answer even when the step is superseded:
        // playback may already have taken it.
        answer = co_await withoutCancellation(m_configuration.admitReading(
            m_capturedRegionTexts[m_currentRegionIndex], m_configuration.sourceIdentity, admissionID));
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
    }
    if (!alive)
        co_return;
    // The answer concerns the session only while this admission is still its own: a stop, an end or a
    // failed playback cleared it. Pause and resume keep it, and then the step's generation is stale, so
    // the answer is settled against the phase the session is in now.
    if (m_activeAdmissionID != admissionID || !isActive())
        co_return;
    const bool paused = m_phase.kind() == PhaseKind::paused;
    const bool current = isCurrent(generation, PhaseKind::admitting);

    if (answer && answer->ok() && (*answer)->id == admissionID) {
        m_hasAdmittedPlayableRegion = true;
        // Paused: resume enters reading. Resumed meanwhile: already reading it.
        if (current)
            setPhase(PhaseKind::reading);
        co_return;
    }
    m_activeAdmissionID.reset();
    if (answer && !answer->ok() && answer->error() == BookReadingAdmissionError::noUsableText)
        co_return skipRegion(paused);
    // Paused: resume admits the same region text again, as Continue does after a suspension (the
    // pending action is still this one).
    if (!paused)
        suspendOrFailToStart(Suspension::admissionFailure, m_transitionGeneration);
}

void BookReadingSession::skipRegion(bool paused)
{
    ++m_currentRegionIndex;
    const bool regionLeft = m_currentRegionIndex < m_capturedRegionTexts.size();
    if (!regionLeft && !m_hasAdmittedPlayableRegion)
        return failToStart(BookReadingStartupFailure::noUsableText, m_transitionGeneration);
    // Paused: resume performs the pending admission, which moves on to the next region or the page turn.
    if (paused)
        return;
    if (regionLeft)
        perform({Action::Kind::admitRegion});
    else
        perform({Action::Kind::turnPage});
}

BookPageTurnTarget BookReadingSession::pageTurnTarget() const
{
    BookPageTurnTarget target{m_configuration.sourceIdentity.processIdentifier,
                              m_configuration.sourceIdentity.bundleIdentifier,
                              {}};
    for (const OCRSelectionRegion& region : m_configuration.regions)
        if (const auto ids = m_windowGuard.baselineWindowIDs(region))
            for (const quint32 id : *ids)
                if (!target.windowIDs.contains(id))
                    target.windowIDs.append(id);
    std::sort(target.windowIDs.begin(), target.windowIDs.end());
    return target;
}

Task<void> BookReadingSession::turnPage(WeakLifetime alive, int generation)
{
    for (const OCRSelectionRegion& region : m_configuration.regions) {
        std::optional<Status<OCRCaptureError>> check;
        try {
            check = co_await m_configuration.ocrRecognizer->verifyPageWindow(
                region, m_configuration.sourceIdentity.processIdentifier, m_windowGuard);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
        }
        if (!alive)
            co_return;
        // An unexpected failure of the check does not hold the page turn back.
        if (!check)
            break;
        if (!check->ok()) {
            const OCRKind kind = check->error().kind();
            if (const auto ending = windowEndReason(kind))
                co_return end(*ending, generation);
            if (kind == OCRKind::pageWindowNotInFront) {
                if (m_transitionGeneration == generation)
                    setPhase(BookReadingPhase::suspended(Suspension::pageWindowNotInFront));
                co_return;
            }
            break;
        }
        if (!isCurrent(generation, PhaseKind::transitioning))
            co_return;
    }
    if (!isCurrent(generation, PhaseKind::transitioning))
        co_return;

    // From here the key may have gone out: a pause resumes on the page shown, capturing it, and turns
    // again only if the page is still the one read.
    m_pendingAction = {Action::Kind::captureView, UnchangedViewOutcome::turnAgain};
    m_duplicateRetryUsed = false;
    std::optional<Status<BookPageTurnError>> turned;
    try {
        turned = co_await m_configuration.pageTurner->turnPage(m_configuration.pageTurnKey, pageTurnTarget());
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
    }
    if (!alive)
        co_return;
    if (turned && !turned->ok() && turned->error() != BookPageTurnError::cancelled)
        m_pendingAction = {Action::Kind::turnPage}; // no key went out: Continue sends it
    if (!turned)
        co_return suspendOrFailToStart(Suspension::pageTurnFailed, generation);
    if (!turned->ok()) {
        switch (turned->error()) {
        case BookPageTurnError::cancelled:
            co_return;
        case BookPageTurnError::unavailable:
            co_return suspendOrFailToStart(Suspension::pageTurnAccessUnavailable, generation);
        case BookPageTurnError::eventCreationFailed:
            co_return suspendOrFailToStart(Suspension::pageTurnEventCreationFailed, generation);
        case BookPageTurnError::notFocused:
            co_return suspendOrFailToStart(Suspension::pageTurnFailed, generation);
        }
    }
    if (!isCurrent(generation, PhaseKind::transitioning))
        co_return;

    co_await m_configuration.waitForPageRender();
    if (!alive || !isCurrent(generation, PhaseKind::transitioning))
        co_return;
    m_capturedRegionTexts.clear();
    m_currentRegionIndex = 0;
    perform({Action::Kind::captureView, UnchangedViewOutcome::suspend});
}

} // namespace vz
