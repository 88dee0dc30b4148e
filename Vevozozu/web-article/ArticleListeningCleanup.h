#pragma once
// Turns a web article into the text handed to speech: drops figures, media, navigation, forms, adverts and
// share boxes from its HTML, converts the rest to plain text, drops boilerplate lines and puts the title in
// front unless the text starts with it. Pure text functions; the only stored values are constants.

#include <QSet>
#include <QString>

namespace vz {

struct ArticleListeningCleanup {
    // Article HTML longer than this, or whose clean-up passes run past the time limit, gives no body: the
    // article's plain text is used instead, so a hostile page cannot stall the main thread.
    static constexpr qsizetype maximumHTMLLength = 2'000'000;
    static constexpr int htmlPassMilliseconds = 1500;
    // A line of more than this many characters (as the user sees them) is never dropped by prefix or phrase.
    static constexpr qsizetype shortLineLength = 180;

    static const QSet<QString>& boilerplateLines();

    // The HTML with non-article elements replaced by single spaces; empty when over the cap or the limit.
    static QString removingNonArticleElements(const QString& html);
    static QString plainText(const QString& html);
    static QString listeningParagraphs(const QString& text);
    static QString displayTitle(const QString& title, const QString& fallback);
    static QString comparisonKey(const QString& text);
    static QString composeListeningText(const QString& title, const QString& body);
    // The whole clean-up as Read URL (no HTML) and the browser-article import both use it; empty when
    // nothing readable remains.
    static QString listeningText(const QString& title, const QString& fallbackTitle,
                                 const QString& contentHTML, const QString& textContent);
};

} // namespace vz
