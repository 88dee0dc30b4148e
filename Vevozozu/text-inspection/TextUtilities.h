#pragma once
// The small string functions the whole application shares for one-line titles of captured text and for
// finding a fragment whose whitespace differs from the text it came from. Characters are user-perceived
// characters (grapheme clusters): lengths count them and positions step over them. Whitespace is the
// Unicode White_Space set (separators, tab to carriage return, U+0085). Pure; any thread.
//
// preferredTitle, which picks between a stored title and the full text it was cut from, is the waiting
// History request's and lives with it (Vevozozu/chunking/PendingPlaybackConflictRequest.h).

#include "platform/unicode/GraphemeCursor.h"

#include <QString>
#include <optional>

namespace vz {

// One line: every run of tab, line feed, form feed, carriage return or separator becomes one space, and
// whitespace is trimmed from both ends.
QString collapsingWhitespace(const QString& text);
// The collapsed text; when it has more than maxLength characters, the whole words that fit in
// maxLength - 3 (at least 1) and "...", or the first characters of that budget and "..." when not even
// the first word fits.
QString truncatingAtWordBoundary(const QString& text, qint64 maxLength);
bool containsNonWhitespace(const QString& text);
// Whitespace trimmed from both ends, nothing collapsed.
QString trimmingWhitespace(const QString& text);

// The position just past a match of the whole needle that begins exactly at `start`, reading the text
// no further than `end`; none without a match. Other characters must be canonically equal one for one
// (case matters); a run of whitespace in the needle matches any run of whitespace in the text, none
// included; whitespace in the text where the needle has none does not match. An empty needle matches at
// once.
std::optional<qsizetype> whitespaceTolerantMatchEnd(const QString& needle, const QString& text,
                                                    qsizetype start, qsizetype end);
// The same over a cursor of the text, for callers that try many starts in one text.
std::optional<qsizetype> whitespaceTolerantMatchEnd(const QString& needle, const QString& text,
                                                    const unicode::GraphemeCursor& textCharacters,
                                                    qsizetype start, qsizetype end);

} // namespace vz
