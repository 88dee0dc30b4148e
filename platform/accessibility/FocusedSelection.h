#pragma once
// The focused element of the desktop and its selected text, read through AT-SPI 2 on its own D-Bus bus.
// Each read follows one rule: a value, no value (the element has no such attribute), or a messaging
// failure (the bus or the program did not answer).

#include <QString>
#include <optional>

namespace vz {

struct SelectedTextRange {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const SelectedTextRange&) const = default;
};

struct FocusedSelectionRead {
    enum class Outcome { value, absent, failed };
    Outcome focus = Outcome::absent;        // the focused element
    std::optional<QString> role;            // AT-SPI role name, such as "text" or "document web"
    std::optional<QString> roleDescription; // the localised role name
    Outcome selectedText = Outcome::absent; // absent: the element exposes no text
    QString text;                           // the selected text when selectedText is value
    std::optional<SelectedTextRange> range; // the selection, or the caret with length 0
    bool operator==(const FocusedSelectionRead&) const = default;
};

class FocusedSelectionReading {
public:
    virtual ~FocusedSelectionReading() = default;
    // The focused element inside the program with the given process when one is given (the window in
    // front), else anywhere on the desktop.
    virtual FocusedSelectionRead readFocusedSelection(std::optional<qint64> processID) = 0;
};

// AT-SPI 2 over D-Bus: the accessibility bus's address from org.a11y.Bus on the session bus, then the
// registry's applications, the active frame's focused descendant, its role and its Text interface.
class AtspiFocusedSelectionReader final : public FocusedSelectionReading {
public:
    // sessionBusAddress empty: the session bus of the process. One read waits at most the budget in all
    // (a bus that is absent, slow or hung counts as a messaging failure), each call at most its timeout.
    explicit AtspiFocusedSelectionReader(QString sessionBusAddress = {}, int callTimeoutMilliseconds = 500,
                                         int readBudgetMilliseconds = 1000);
    ~AtspiFocusedSelectionReader() override;

    FocusedSelectionRead readFocusedSelection(std::optional<qint64> processID) override;

private:
    QString m_sessionBusAddress;
    int m_timeout;
    int m_readBudget;
    QString m_connectionName;
};

} // namespace vz
