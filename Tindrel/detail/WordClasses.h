/*
 * Declares the mapping from word class and spelling to a Penn tag, and the word sets behind it,
 * which hold lower-case entries and need lower-cased lookups.
 */
#pragma once
// Penn Treebank tags derived from a lexical-class tag and the word itself.

#include "platform/nlp/NLTag.h"

#include <QSet>
#include <QString>
#include <optional>

namespace vz::tindrel {

using nlp::NLTag;

bool isNamedEntityTag(std::optional<NLTag> tag);
QString pennTreebankTag(std::optional<NLTag> tag, const std::optional<QString>& word);

const QSet<QString>& whDeterminerWords();
const QSet<QString>& whPronounWords();
const QSet<QString>& whAdverbWords();
const QSet<QString>& possessivePronounWords();
const QSet<QString>& beVerbForms();
const QSet<QString>& doVerbForms();
const QSet<QString>& haveVerbForms();
const QSet<QString>& subordinatingConjunctionWords();
const QSet<QString>& personalPronounWords();

// Both strings serve twice: as the tag returned and as a spelling of the quote accepted in the
// input.
inline const QString kOpeningQuoteTag = QStringLiteral("``");
inline const QString kClosingQuoteTag = QStringLiteral("''");

} // namespace vz::tindrel
