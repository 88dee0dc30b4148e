#pragma once
// How a text is made up, with a fingerprint of its exact content: what the capture and the speech-text
// pipeline log at each stage in place of the user's text. The fingerprint is logged only with private
// logging on: a digest of a short text (a password copied and read) gives the text away.

#include <QString>

namespace vz {

struct TextRepresentationDiagnostics {
    qsizetype utf16Count = 0;
    qsizetype scalarCount = 0;
    qsizetype graphemeCount = 0;
    QString fingerprint; // lower-case hexadecimal SHA-256 of the UTF-8 bytes
    qsizetype markdownDelimiterCount = 0;
    qsizetype controlCount = 0;
    qsizetype formatCount = 0;
    qsizetype objectReplacementCount = 0;
    qsizetype unusualWhitespaceCount = 0;
    qsizetype combiningMarkCount = 0;
    qsizetype replacementCharacterCount = 0;

    explicit TextRepresentationDiagnostics(const QString& text);
    bool operator==(const TextRepresentationDiagnostics&) const = default;

    // "utf16=3 scalars=3 graphemes=3 fingerprint=<private> markdown=1 controls=0 …"
    QString logDescription() const;
};

} // namespace vz
