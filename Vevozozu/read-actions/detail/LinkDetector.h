#pragma once
// Finds links in plain text the way a reader sees them: URLs with a scheme, "www." addresses, bare host
// names under common top-level domains, and e-mail addresses (as "mailto" links).

#include "platform/unicode/Unicode.h"

#include <QString>
#include <vector>

namespace vz {

struct DetectedLink {
    unicode::Range range;
    QString scheme; // lower-case: "https", "http", "mailto", ...
};

// Links in text order, none overlapping; trailing sentence punctuation is not part of a link.
std::vector<DetectedLink> detectLinks(const QString& text);

} // namespace vz
