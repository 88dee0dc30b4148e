/*
 * Holds what the Read URL panel remembers, its visibility and the typed address, and derives the
 * rest from the feedback passed in. The setters signal real changes only. canSubmit(), message(),
 * submitTitle() and the busy text store nothing, so they have to be asked again when the feedback
 * changes, and canSubmit() also when the address does. The button title is built on message(),
 * which keeps the two in step.
 */
#include "Vevozozu/menu-bar/detail/MenuBarReadURLState.h"

namespace vz {

void MenuBarReadURLState::setIsPresented(bool presented)
{
    // An unchanged value emits nothing, so a view that writes back what it was just told does not
    // start a loop.
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    emit isPresentedChanged();
}

void MenuBarReadURLState::setAddress(const QString& address)
{
    if (m_address == address)
        return;
    // Stored before the signal, so a slot that calls address() reads the new text.
    m_address = address;
    emit addressChanged();
}

bool MenuBarReadURLState::canSubmit(const ReadURLFeedback& feedback) const
{
    // An address of spaces alone counts as blank. trimmed() returns a copy, so the stored text
    // keeps its spaces while the user types.
    if (m_address.trimmed().isEmpty())
        return false;
    // Root is the one failure that blocks submitting, since another address would not help. The
    // other failures leave the button usable, even those that do not offer a retry, because the
    // user may have typed a different address.
    if (const auto* failure = std::get_if<ReadURLFeedback::Failure>(&feedback.state);
        failure && failure->failure == ReadURLArticleFailure::rootUser)
        return false;
    // Lists the states that block rather than those that allow, so a state added to the variant
    // permits submitting unless it is named here.
    return !std::holds_alternative<ReadURLFeedback::Loading>(feedback.state) &&
           !std::holds_alternative<ReadURLFeedback::StartingPlayback>(feedback.state);
}

std::optional<MenuBarReadURLState::Message> MenuBarReadURLState::message(const ReadURLFeedback& feedback)
{
    // A state of its own and not a Failure, so it has to be handled before the lookup below, which
    // would give no message for it.
    if (std::holds_alternative<ReadURLFeedback::PlaybackNotAdmitted>(feedback.state))
        return Message{
            QStringLiteral("Couldn’t Start Reading"),
            QStringLiteral("Playback is not ready to accept this article. Resolve the current playback or "
                           "voice issue, then choose Retry.")};
    const auto* failure = std::get_if<ReadURLFeedback::Failure>(&feedback.state);
    // Idle, loading and starting playback have nothing to explain; progress is
    // menuBarReadURLBusyText's part.
    if (!failure)
        return std::nullopt;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new failure. The third initialiser of a Message is offersRetry; where it is left out,
    // it stays true and the button reads "Retry".
    switch (failure->failure) {
    case ReadURLArticleFailure::invalidURL:
        return Message{QStringLiteral("Enter a Valid URL"),
                       QStringLiteral("Enter a complete HTTPS web address, then choose Retry.")};
    // Covers an http address and an https one that redirects to an insecure page, so the text
    // names both.
    case ReadURLArticleFailure::insecureURL:
        return Message{
            QStringLiteral("Secure URL Required"),
            QStringLiteral("Read URL supports HTTPS pages only. HTTP addresses and insecure redirects are "
                           "not opened."),
            false};
    case ReadURLArticleFailure::credentialsInURL:
        return Message{
            QStringLiteral("Address Includes a Password"),
            QStringLiteral("Read URL does not open addresses with a user name or password in them. Remove "
                           "them from the address, then choose Retry.")};
    case ReadURLArticleFailure::navigationFailed:
        return Message{
            QStringLiteral("Couldn’t Load Page"),
            QStringLiteral("The page could not be loaded. Check the address or connection, then choose "
                           "Retry.")};
    case ReadURLArticleFailure::certificateRejected:
        return Message{
            QStringLiteral("Certificate Not Trusted"),
            QStringLiteral("The site\u2019s security certificate is not trusted: it may be self-signed, "
                           "expired, or made for another address. Read URL opens only pages whose "
                           "certificate the system trusts."),
            false};
    case ReadURLArticleFailure::connectionRefused:
        return Message{QStringLiteral("Connection Refused"),
                       QStringLiteral("The server at this address refused the connection. Check the address "
                                      "and its port, then choose Retry.")};
    case ReadURLArticleFailure::hostNotFound:
        return Message{QStringLiteral("Server Not Found"),
                       QStringLiteral("No server was found for this address. Check the address and the "
                                      "network connection, then choose Retry.")};
    case ReadURLArticleFailure::extractionFailed:
        return Message{
            QStringLiteral("No Readable Article Found"),
            QStringLiteral("The page did not contain readable article text. For signed-in or interactive "
                           "pages, select text in the browser and use Read Selection, or copy it and use "
                           "Read Clipboard.")};
    case ReadURLArticleFailure::timedOut:
        return Message{QStringLiteral("Page Took Too Long"),
                       QStringLiteral("Loading timed out. Choose Retry to start a new request.")};
    // canSubmit() refuses in this case as well, so the message appears together with a blocked
    // button.
    case ReadURLArticleFailure::rootUser:
        return Message{
            QStringLiteral("Can’t Load Pages as Root"),
            QStringLiteral("Vevozozu is running as the root user, and web pages load only inside their "
                           "sandbox, which cannot run as root. Start Vevozozu as your own user, or copy "
                           "the article's text and use Read Clipboard."),
            false};
    case ReadURLArticleFailure::notAWebPage:
        return Message{QStringLiteral("Not a Web Page"),
                       QStringLiteral("This address serves a file to download (such as a PDF), not a web "
                                      "page. Open the file in its own program, then select its text and use "
                                      "Read Selection."),
                       false};
    case ReadURLArticleFailure::pageTooLarge:
        return Message{
            QStringLiteral("Page Too Large"),
            QStringLiteral("The page was stopped: it grew larger or more complex than Read URL "
                           "reads (over 512 MB, a million elements, or too slow to answer). Select "
                           "the article's text in the browser and use Read Selection."),
            false};
    // A cancelled request shows no message, and so its button goes back to "Read".
    case ReadURLArticleFailure::cancelled:
        return std::nullopt;
    }
    return std::nullopt;
}

QString MenuBarReadURLState::submitTitle(const ReadURLFeedback& feedback)
{
    // A timed-out page gives "Retry", a page that is too large gives "Read", and so does feedback
    // without a message.
    const auto shown = message(feedback);
    return shown && shown->offersRetry ? QStringLiteral("Retry") : QStringLiteral("Read");
}

QString menuBarReadURLBusyText(const ReadURLFeedback& feedback)
{
    // These are the same two states in which canSubmit() refuses, so a busy text never appears
    // beside a usable button.
    if (std::holds_alternative<ReadURLFeedback::Loading>(feedback.state))
        return QStringLiteral("Loading article…");
    if (std::holds_alternative<ReadURLFeedback::StartingPlayback>(feedback.state))
        return QStringLiteral("Starting playback…");
    return {};
}

} // namespace vz
