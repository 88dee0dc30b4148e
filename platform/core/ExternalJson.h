#pragma once
// Parsing JSON that another program wrote (a browser's message, an inbox envelope, a hand-off file, a
// cache file): never by exception (a number out of range such as 1e400 is an error like any other), and
// never deeper than a nesting limit, since a few megabytes of "[" would otherwise build gigabytes of
// nested arrays before the text proved invalid.

#include "shared-identity/Result.h"

#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>

namespace vz {

struct ExternalJsonError {
    QString reason; // "it is not valid JSON (at byte 12)", "it nests deeper than 64 levels"
};

// Far beyond any format of ours (an inbox envelope nests 3 levels, a cache manifest 7).
inline constexpr int externalJsonDepthLimit = 64;

Result<nlohmann::json, ExternalJsonError> parseExternalJson(QByteArrayView text,
                                                            int depthLimit = externalJsonDepthLimit);

} // namespace vz
