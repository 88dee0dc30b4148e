// What the capture logs in place of a text: its lengths, unusual characters and fingerprint.

#include "Vevozozu/read-actions/detail/TextRepresentationDiagnostics.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

// Builds diagnostics from short strings and checks the counts, the fingerprint and the log line
// made from them. Length is measured in UTF-16 units, scalars and graphemes, and the samples are
// chosen so that these differ. The log line depends on a private-logging switch outside the
// object, so the second test sets it before each check.
TEST(TextRepresentationDiagnosticsTest, CountsOfEachKind)
{
    const TextRepresentationDiagnostics accent(QStringLiteral("e\u0301"));
    EXPECT_EQ(accent.utf16Count, 2);
    EXPECT_EQ(accent.scalarCount, 2);
    EXPECT_EQ(accent.graphemeCount, 1);
    EXPECT_EQ(accent.combiningMarkCount, 1);

    // The vertical tab falls into both counts, and the plain space into neither.
    const TextRepresentationDiagnostics spaces(QStringLiteral("\u00A0\t\n\r \u2028\u000B"));
    EXPECT_EQ(spaces.unusualWhitespaceCount, 3); // no-break space, line separator, vertical tab
    EXPECT_EQ(spaces.controlCount, 4);           // tab, line feed, carriage return, vertical tab

    const TextRepresentationDiagnostics formats(QStringLiteral("a\u200Db\uFEFF\uFFFC\uFFFD"));
    EXPECT_EQ(formats.formatCount, 2);
    EXPECT_EQ(formats.objectReplacementCount, 1);
    EXPECT_EQ(formats.replacementCharacterCount, 1);

    // Two scalars beyond the 16-bit range take two units each, giving 4, yet they form one
    // grapheme.
    const TextRepresentationDiagnostics skinTone(QString::fromUtf8("\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"));
    EXPECT_EQ(skinTone.graphemeCount, 1);
    EXPECT_EQ(skinTone.scalarCount, 2);
    EXPECT_EQ(skinTone.utf16Count, 4);

    EXPECT_EQ(TextRepresentationDiagnostics(QString()).fingerprint,
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_NE(TextRepresentationDiagnostics(QStringLiteral("a")).fingerprint,
              TextRepresentationDiagnostics(QStringLiteral("a ")).fingerprint);
}

TEST(TextRepresentationDiagnosticsTest, OneLineDescriptionWithTheFingerprintOnlyWhenPrivateLoggingIsOn)
{
    const QString tail = QStringLiteral(
        " markdown=1 controls=0 formats=0 objects=0 unusualWhitespace=0 combining=0 replacements=0");
    // The asterisk accounts for markdown=1 in the expected tail.
    const TextRepresentationDiagnostics d(QStringLiteral("a*b"));
    setPrivateLoggingEnabled(false);
    EXPECT_EQ(d.logDescription(),
              QStringLiteral("utf16=3 scalars=3 graphemes=3 fingerprint=<private>") + tail);
    setPrivateLoggingEnabled(true);
    EXPECT_EQ(d.logDescription(),
              QStringLiteral("utf16=3 scalars=3 graphemes=3 fingerprint=") + d.fingerprint + tail);
    // Switched off again so that later tests in the process do not inherit it.
    setPrivateLoggingEnabled(false);
}

} // namespace
