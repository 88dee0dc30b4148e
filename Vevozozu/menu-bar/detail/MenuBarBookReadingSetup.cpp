/*
 * Loads and saves the three set-up choices as separate text preferences, and derives the order
 * note and the page prompts from them. Saving and loading both go through storedText, so the two
 * sides compare the same text.
 */
#include "Vevozozu/menu-bar/detail/MenuBarBookReadingSetup.h"

#include "platform/preferences/PreferenceStore.h"

namespace vz {

// Changing a raw value orphans preferences already saved with the old text: they then load as the
// default.
QString storedText(BookReadingPageLayout layout)
{
    return rawValue(layout);
}

QString storedText(BookReadingTextOrderMode mode)
{
    return rawValue(mode);
}

QString storedText(BookPageTurnKey key)
{
    return rawValue(key);
}

MenuBarBookReadingChoices MenuBarBookReadingChoices::load(const PreferenceStore& defaults)
{
    MenuBarBookReadingChoices choices;
    const auto text = [&](const QString& key) { return defaults.stringValue(key).value_or(QString()); };
    // Only the non-default value is tested, so a missing or unknown text leaves the member's
    // initial value. A further enum value needs its own branch here, or it would be stored but
    // load as the default.
    if (text(pageLayoutKey) == storedText(BookReadingPageLayout::twoPages))
        choices.pageLayout = BookReadingPageLayout::twoPages;
    if (text(textOrderModeKey) == storedText(BookReadingTextOrderMode::experimentalAutomaticLayout))
        choices.textOrderMode = BookReadingTextOrderMode::experimentalAutomaticLayout;
    if (text(pageTurnKeyKey) == storedText(BookPageTurnKey::downArrow))
        choices.pageTurnKey = BookPageTurnKey::downArrow;
    return choices;
}

// The argument's type selects the overload and with it the key, so saving one choice leaves the
// other two untouched.
void MenuBarBookReadingChoices::store(BookReadingPageLayout layout, PreferenceStore& defaults)
{
    defaults.setValue(pageLayoutKey, storedText(layout));
}

void MenuBarBookReadingChoices::store(BookReadingTextOrderMode mode, PreferenceStore& defaults)
{
    defaults.setValue(textOrderModeKey, storedText(mode));
}

void MenuBarBookReadingChoices::store(BookPageTurnKey key, PreferenceStore& defaults)
{
    defaults.setValue(pageTurnKeyKey, storedText(key));
}

QString menuBarBookReadingOrderNote(BookReadingTextOrderMode mode)
{
    return mode == BookReadingTextOrderMode::experimentalAutomaticLayout
               ? QStringLiteral(
                     "Improves normal page order and reads clear two-column pages left column first.")
               : QStringLiteral("Uses the current OCR ordering.");
}

QList<OCRSelectionPrompt> menuBarBookReadingPrompts(BookReadingPageLayout layout)
{
    if (layout == BookReadingPageLayout::twoPages)
        return {OCRSelectionPrompt::bookLeftPage, OCRSelectionPrompt::bookRightPage};
    return {OCRSelectionPrompt::bookPage};
}

} // namespace vz
