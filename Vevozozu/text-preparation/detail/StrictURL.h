#pragma once
// A strict parser of absolute web addresses (RFC 3986 syntax), for reading an address aloud by its parts.
// An address is unparseable when any character lies outside its component's set (no spaces, no
// characters beyond ASCII, no "<>\"{}|\\^`"), a "%" is not followed by two hexadecimal digits, the port
// is not all digits, a bracketed host is not closed, or "[" , "]" or "@" stand where they cannot.

#include <QString>
#include <optional>

namespace vz::detail {

struct StrictURL {
    QString scheme;
    std::optional<QString> host; // percent-decoded; absent without an authority
    std::optional<QString> port;
    QString percentEncodedPath;
    std::optional<QString> percentEncodedQuery;
    std::optional<QString> percentEncodedFragment;

    static std::optional<StrictURL> parse(const QString& text);
};

// Nothing when the decoded bytes are not UTF-8 (the sequences themselves have been checked by parse()).
std::optional<QString> percentDecoded(const QString& text);

} // namespace vz::detail
