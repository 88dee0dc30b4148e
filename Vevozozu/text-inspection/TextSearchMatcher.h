#pragma once
// The find of the reading views: where a typed query occurs in a text. The query is trimmed of
// whitespace; letter case does not matter and canonically equivalent text is equal (a decomposed "é"
// finds a precomposed one, "ss" finds "ß"), so a found range can differ in length from the query.
// Matches cover whole characters, never overlap and come in order. Pure, recomputed on every use.

#include "word-timing/UTF16TextRange.h"

#include <QList>
#include <QString>

namespace vz {

QList<UTF16TextRange> textInspectionSearchMatches(const QString& query, const QString& text);

} // namespace vz
