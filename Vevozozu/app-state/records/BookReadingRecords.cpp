/*
 * Sorts reading phases into active and final ones and turns phases, suspension reasons and startup
 * failures into the text a user sees. A suspended phase has two texts: the one-line status, which
 * speaks of Continue and Stop, and the notice, which mostly speaks of Play. Both switch over the
 * same reasons, so a new reason needs a case in each. The feature name and the text-recognition
 * message come from shared helpers, which keeps their wording equal across the status and both
 * kinds of notice.
 */
#include "Vevozozu/app-state/records/BookReadingRecords.h"

#include "Vevozozu/app-state/records/TextRecognitionAvailability.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

using Reason = BookReadingSuspensionReason;
using StartFailure = BookReadingStartupFailure;

// The status line and both notice overloads take this message from here, so the same condition
// reads the same in all three.
QString recognitionUnavailable()
{
    return TextRecognitionAvailability::failureMessage({});
}

// The opening must be a complete sentence, since the fixed part starts with a space and a capital.
// "Book / Document Reading playback failed." becomes "Book / Document Reading playback failed.
// Select Continue to retry, or Stop to end this reading."
QString retryOrStop(const QString& opening)
{
    return opening + QStringLiteral(" Select Continue to retry, or Stop to end this reading.");
}

} // namespace

// Callers join this to fragments that begin or end with a space, so it carries no space or full
// stop of its own.
QString bookReadingFeatureName()
{
    return QStringLiteral("Book / Document Reading");
}

bool BookReadingPhase::isActive() const
{
    // Paused and suspended count as active because the reading can still be continued. The switch
    // has no default, which lets a compiler warn when a new kind is left unsorted; the return
    // after it covers values outside the enumerators.
    switch (m_kind) {
    case Kind::suspended:
    case Kind::recognizing:
    case Kind::admitting:
    case Kind::reading:
    case Kind::transitioning:
    case Kind::recapturing:
    case Kind::paused:
        return true;
    case Kind::failedToStart:
    case Kind::ended:
    case Kind::idle:
    case Kind::stopped:
        return false;
    }
    return false;
}

bool BookReadingPhase::isFinal() const
{
    // This is not the opposite of isActive: idle is neither active nor final, so code that tests
    // one must not assume the other.
    return m_kind == Kind::stopped || m_kind == Kind::ended || m_kind == Kind::failedToStart;
}

std::optional<QString> BookReadingPhase::statusText() const
{
    const QString name = bookReadingFeatureName();
    // The phases grouped first have no status line. A failed start is among them because its text
    // comes from the startup notice instead.
    switch (m_kind) {
    case Kind::idle:
    case Kind::reading:
    case Kind::stopped:
    case Kind::failedToStart:
    case Kind::ended:
        return std::nullopt;
    case Kind::recognizing:
        return name + QStringLiteral(" is recognizing the current page.");
    case Kind::admitting:
        return name + QStringLiteral(" is preparing the next region for playback.");
    case Kind::transitioning:
        return name + QStringLiteral(" is turning the page and waiting for it to render.");
    case Kind::recapturing:
        return name + QStringLiteral(" is waiting to recapture the current page.");
    case Kind::paused:
        return name + QStringLiteral(" is paused.");
    // Suspended is the one kind that leaves this switch without returning; its text depends on the
    // reason, which the second switch picks.
    case Kind::suspended:
        break;
    }
    // The reason is dereferenced without a test, so a suspended phase must carry one.
    switch (*suspensionReason()) {
    case Reason::repeatedBlankViews:
        return retryOrStop(name + QStringLiteral(" paused after three blank pages."));
    case Reason::unchangedView:
        return retryOrStop(name + QStringLiteral(" paused because the page did not change."));
    // This case and the window-order case below need the user to act first, so they give their own
    // steps before Continue rather than the shared retry ending.
    case Reason::sourceUnavailable:
        return name +
               QStringLiteral(" is paused. Make sure the window containing your reading area is open and "
                              "not minimized on the same screen. Other windows can cover it. Then "
                              "select Continue.");
    // Continue is not offered here: the text asks for a stop and a new start, which is when the
    // permission can be given again.
    case Reason::pageTurnAccessUnavailable:
        return name +
               QStringLiteral(" is paused because the desktop no longer permits page-turn input. Stop "
                              "this reading and start ") +
               name + QStringLiteral(" again to allow it.");
    case Reason::pageTurnEventCreationFailed:
        return retryOrStop(name + QStringLiteral(" could not prepare the next page turn."));
    case Reason::pageTurnFailed:
        return retryOrStop(name + QStringLiteral(" could not turn the page."));
    case Reason::ocrFailure:
        return retryOrStop(name + QStringLiteral(" could not recognize the current page."));
    // The shared message stands alone, without the feature name or the retry ending.
    case Reason::textRecognitionUnavailable:
        return recognitionUnavailable();
    case Reason::admissionFailure:
        return retryOrStop(name + QStringLiteral(" could not prepare the current region for playback."));
    case Reason::playbackFailure:
        return retryOrStop(name + QStringLiteral(" playback failed."));
    case Reason::pageWindowNotInFront:
        return name +
               QStringLiteral(" is paused because another window of the same app is in front of the one "
                              "being read. Bring the book window to the front, then select Continue.");
    }
    return std::nullopt;
}

// Each result pairs a headline, which begins with "Playback paused.", with the advice that goes
// under it. For a failed playback the pair is "Playback paused. Book / Document Reading playback
// failed." and "Press Play to retry."
BookReadingNotice notice(BookReadingSuspensionReason reason)
{
    const QString product(ProductIdentity::displayName);
    const QString name = bookReadingFeatureName();
    const QString paused = QStringLiteral("Playback paused. ");
    const QString play = QStringLiteral("Press Play to retry.");
    switch (reason) {
    case Reason::repeatedBlankViews:
        return {paused + QStringLiteral("Three blank pages were detected."),
                QStringLiteral("Adjust the document view, then press Play to retry.")};
    // An unchanged page has several possible causes that the reason alone does not tell apart, so
    // the advice numbers three of them, with blank lines between: the end of the document, a wrong
    // key, or missing focus.
    case Reason::unchangedView:
        return {
            paused + QStringLiteral("The page did not change."),
            QStringLiteral("1. You may have reached the end of the book or document!\n\n"
                           "2. Or the page-turn key you selected may be incorrect. In this case, start ") +
                name +
                QStringLiteral(" again with the correct key.\n\n"
                               "3. Or the document may not have focus. Click the page to give it focus "
                               "again, then press Play to retry.")};
    case Reason::sourceUnavailable:
        return {paused + QStringLiteral("Book / Document page is unavailable."),
                QStringLiteral("To resume, make sure the window containing your reading area is open and not "
                               "minimized on the same screen. Other windows can cover it. Then press Play.")};
    case Reason::pageTurnAccessUnavailable:
        return {paused + product + QStringLiteral(" needs permission to turn pages."),
                QStringLiteral("Stop ") + name + QStringLiteral(" and start it again, then allow ") +
                    product + QStringLiteral(" to use the keyboard when your desktop asks.")};
    // Both reasons share one notice because the advice is the same, while the status text still
    // tells preparing the turn from making it.
    case Reason::pageTurnEventCreationFailed:
    case Reason::pageTurnFailed:
        return {paused + QStringLiteral("The next page could not be turned."), play};
    case Reason::ocrFailure:
        return {paused + QStringLiteral("OCR could not read the current page."),
                QStringLiteral("Make sure the selected region still covers the page text, then press Play to "
                               "retry.")};
    case Reason::textRecognitionUnavailable:
        return {paused + QStringLiteral("The system's text recognition isn’t working."),
                recognitionUnavailable()};
    case Reason::admissionFailure:
        return {paused + product + QStringLiteral(" could not start reading the current region."),
                QStringLiteral("Press Play to try again. If it happens again, stop ") + name +
                    QStringLiteral(" and start it again.")};
    case Reason::playbackFailure:
        return {paused + name + QStringLiteral(" playback failed."), play};
    // Retrying before the window is in front would send the key to the wrong window, so the advice
    // puts that step before Play.
    case Reason::pageWindowNotInFront:
        return {paused + QStringLiteral("The book window isn’t in front."),
                QStringLiteral("Another window of the same app is in front, so the page-turn key would go to "
                               "it. Bring the window you are reading to the front, then press Play.")};
    }
    // Reached only by a value outside the enumerators, which yields a default-constructed notice.
    return {};
}

// The enum type of the argument selects this overload. The headline is the same for each failure,
// "Couldn’t Start Book / Document Reading", so the second text alone tells them apart.
BookReadingNotice notice(BookReadingStartupFailure failure)
{
    const QString name = bookReadingFeatureName();
    const QString title = QStringLiteral("Couldn’t Start ") + name;
    switch (failure) {
    case StartFailure::noUsableText:
        return {title, name + QStringLiteral(" found no usable text in the selected page region.")};
    case StartFailure::sourceUnavailable:
        return {title, name + QStringLiteral(" could not find the window containing your reading area on the "
                                             "selected screen. Make sure it is open and not minimized there, "
                                             "then try again. Other windows can cover it.")};
    case StartFailure::ocrFailure:
        return {title, name + QStringLiteral(" could not recognize the selected page. Make sure the selected "
                                             "region covers the page text, then try again.")};
    case StartFailure::textRecognitionUnavailable:
        return {title, recognitionUnavailable()};
    case StartFailure::admissionFailure:
        return {title, name + QStringLiteral(" could not add this page to the Playlist. Try starting ") +
                           name + QStringLiteral(" again.")};
    }
    return {};
}

} // namespace vz
