#pragma once
// Turns a web article into the text handed to speech: parses its HTML as a browser would, drops figures,
// media, navigation, forms, adverts and share boxes as whole subtrees, takes the text of the rest, drops
// boilerplate lines and puts the title in front unless the text starts with it. Pure text functions; the
// only stored values are constants.

#include <QSet>
#include <QString>

namespace vz {

struct ArticleListeningCleanup {
    // Article HTML longer than this, or nested deeper, gives no body: the article's plain text is used
    // instead, so a hostile page cannot stall the main thread (the parser's scope checks walk its stack of
    // open elements). The depth is counted from the tags before parsing; pages nest a few dozen deep.
    static constexpr qsizetype maximumHTMLLength = 2'000'000;
    static constexpr int maximumNestingDepth = 256;
    // A line of more than this many characters (as the user sees them) is never dropped by prefix or phrase.
    static constexpr qsizetype shortLineLength = 180;

    static const QSet<QString>& boilerplateLines();

    // The text of the HTML without its non-article subtrees, a line per block; empty when over a bound.
    // An element goes by its tag, or by a word of its class, id or role ("share-bar", "socialLinks"; not
    // "shareholders"); never by its label or its text.
    static QString articleText(const QString& html);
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
