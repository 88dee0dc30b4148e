#include "Vevozozu/book-reading/BookPageTurnService.h"

#include "platform/async/Awaitables.h"
#include "platform/async/Errors.h"

namespace vz {

BookPageTurnService::BookPageTurnService(Operations operations) : m_operations(std::move(operations)) {}

std::uint32_t BookPageTurnService::keysym(BookPageTurnKey key)
{
    return key == BookPageTurnKey::downArrow ? 0xff54 /* Down */ : 0xff56 /* Page Down */;
}

bool BookPageTurnService::isTarget(const FocusedWindow& window, const BookPageTurnTarget& target)
{
    if (target.processIdentifier <= 0 || window.processIdentifier != target.processIdentifier)
        return false;
    if (target.windowClass && window.windowClass != *target.windowClass)
        return false;
    return target.windowIDs.isEmpty() || target.windowIDs.contains(window.windowID);
}

bool BookPageTurnService::targetHasFocus(const BookPageTurnTarget& target) const
{
    const auto focused = m_operations.keyboardFocusWindow();
    return focused && isTarget(*focused, target);
}

bool BookPageTurnService::preflightPostEventAccess()
{
    return m_operations.preflightPostEventAccess();
}

Task<bool> BookPageTurnService::requestPostEventAccess()
{
    co_return m_operations.preflightPostEventAccess() || m_operations.requestPostEventAccessAction();
}

Task<Status<BookPageTurnError>> BookPageTurnService::turnPage(BookPageTurnKey key, BookPageTurnTarget target)
{
    const std::stop_token stop = co_await currentStopToken();
    if (stop.stop_requested())
        co_return fail(BookPageTurnError::cancelled);
    if (!m_operations.preflightPostEventAccess())
        co_return fail(BookPageTurnError::unavailable);

    if (!target.windowIDs.isEmpty())
        m_operations.raiseAndFocusWindow(target.windowIDs.front());
    bool focused = targetHasFocus(target);
    try {
        for (double waited = 0; !focused && waited < focusWaitSeconds; waited += focusPollSeconds) {
            co_await sleepFor(focusPollSeconds);
            focused = targetHasFocus(target);
        }
    } catch (const CancellationError&) {
        co_return fail(BookPageTurnError::cancelled);
    }
    if (stop.stop_requested())
        co_return fail(BookPageTurnError::cancelled);
    // Looked at again right before the key goes: the user may have clicked elsewhere while we waited.
    if (!focused || !targetHasFocus(target))
        co_return fail(BookPageTurnError::notFocused);
    if (!m_operations.postKeyPress(keysym(key)))
        co_return fail(BookPageTurnError::eventCreationFailed);
    co_return Unit{};
}

} // namespace vz
