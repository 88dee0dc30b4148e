#pragma once
// The Book / Document Reading set-up panel's state and its three choices: how many pages the book shows,
// the order recognised lines are read in, and the key that turns the page. Each choice is a preference of
// its own, stored as soon as it changes and loaded again every time the panel is shown.

#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/app-state/records/OCRCaptureRecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vz {

class PreferenceStore;

struct MenuBarBookReadingChoices {
    BookReadingPageLayout pageLayout = BookReadingPageLayout::onePage;
    BookReadingTextOrderMode textOrderMode = BookReadingTextOrderMode::standard;
    BookPageTurnKey pageTurnKey = BookPageTurnKey::pageDown;
    bool operator==(const MenuBarBookReadingChoices&) const = default;

    static inline const QString pageLayoutKey = QStringLiteral("bookReadingPageLayout");
    static inline const QString textOrderModeKey = QStringLiteral("bookReadingTextOrderMode");
    static inline const QString pageTurnKeyKey = QStringLiteral("bookReadingPageTurnKey");

    // Missing or unrecognised values fall back to the defaults.
    static MenuBarBookReadingChoices load(const PreferenceStore& defaults);
    static void store(BookReadingPageLayout layout, PreferenceStore& defaults);
    static void store(BookReadingTextOrderMode mode, PreferenceStore& defaults);
    static void store(BookPageTurnKey key, PreferenceStore& defaults);
};

// The stored texts: the raw values.
QString storedText(BookReadingPageLayout layout);
QString storedText(BookReadingTextOrderMode mode);
QString storedText(BookPageTurnKey key);

// The note under Reading Order.
QString menuBarBookReadingOrderNote(BookReadingTextOrderMode mode);

// The reading areas asked for, in order: one page, or the left and then the right page.
QList<OCRSelectionPrompt> menuBarBookReadingPrompts(BookReadingPageLayout layout);

class MenuBarBookReadingSetupState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool presented)
    {
        if (m_isPresented == presented)
            return;
        m_isPresented = presented;
        emit isPresentedChanged();
    }

signals:
    void isPresentedChanged();

private:
    bool m_isPresented = false;
};

} // namespace vz
