#pragma once
// Turns the book program's page: one key-down and one key-up of the chosen key. Synthetic keys on this
// desktop go to whichever window has the keyboard focus, not to a chosen process, so before every turn the
// service raises the book's page window, waits until the focus rests on a window of the book's process and
// class (one of the page windows when any are known), and posts nothing while any other window, this
// program's included, has it. The system operations are passed in at construction.
//
// Main thread only.

#include "Vevozozu/app-state/services/BookReadingServices.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace vz {

class BookPageTurnService final : public BookPageTurning {
public:
    struct FocusedWindow {
        quint32 windowID = 0;
        std::optional<qint64> processIdentifier;
        QString windowClass;
    };
    struct Operations {
        std::function<bool()> preflightPostEventAccess;
        std::function<bool()> requestPostEventAccessAction;
        std::function<std::optional<FocusedWindow>()> keyboardFocusWindow;
        std::function<bool(quint32 windowID)> raiseAndFocusWindow;
        // One press of the keysym; false when the key cannot be made.
        std::function<bool(std::uint32_t keysym)> postKeyPress;
    };

    // How long a raised window may take to receive the focus, and how often it is looked at meanwhile.
    static constexpr double focusWaitSeconds = 1.5;
    static constexpr double focusPollSeconds = 0.05;

    explicit BookPageTurnService(Operations operations);

    static std::uint32_t keysym(BookPageTurnKey key);
    static bool isTarget(const FocusedWindow& window, const BookPageTurnTarget& target);

    bool preflightPostEventAccess() override;
    Task<bool> requestPostEventAccess() override;
    Task<Status<BookPageTurnError>> turnPage(BookPageTurnKey key, BookPageTurnTarget target) override;

private:
    bool targetHasFocus(const BookPageTurnTarget& target) const;

    Operations m_operations;
};

} // namespace vz
