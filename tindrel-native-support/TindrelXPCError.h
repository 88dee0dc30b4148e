#pragma once
// The client's error; its description is what the user may see.

#include <QString>
#include <optional>

namespace vz {

struct TindrelXPCError {
    enum class Kind { unavailable, invalidReply, interrupted };
    Kind kind = Kind::unavailable;
    QString message; // unavailable only
    // A cancelled synthesis whose inference had already run to its end: the audio it made.
    std::optional<double> finishedAudioSeconds;

    static TindrelXPCError unavailable(QString message)
    {
        return {Kind::unavailable, std::move(message), {}};
    }
    static TindrelXPCError invalidReply() { return {Kind::invalidReply, {}, {}}; }
    static TindrelXPCError interrupted() { return {Kind::interrupted, {}, {}}; }

    QString localizedDescription() const
    {
        switch (kind) {
        case Kind::unavailable:
            return QStringLiteral("Vell XPC service error: ") + message;
        case Kind::invalidReply:
            return QStringLiteral("Vell XPC service returned an invalid reply.");
        case Kind::interrupted:
            return QStringLiteral("Vell XPC service connection was interrupted.");
        }
        return {};
    }
    bool operator==(const TindrelXPCError&) const = default;
};

} // namespace vz
