#pragma once
// The native engine's readiness states and its user-facing error.

#include <QString>

namespace vz {

enum class TindrelNativeAdapterReadiness { unloaded, loading, ready, assetsUnavailable, failed };

// The case name; this is the text of the status reply.
QString caseName(TindrelNativeAdapterReadiness readiness);

struct TindrelNativeAdapterError {
    enum class Kind { assetsUnavailable, engineUnavailable, emptyAudio, invalidPCMData };
    Kind kind = Kind::engineUnavailable;
    QString path; // assetsUnavailable: the payload folder

    static TindrelNativeAdapterError assetsUnavailable(QString path)
    {
        return {Kind::assetsUnavailable, std::move(path)};
    }
    static TindrelNativeAdapterError engineUnavailable() { return {Kind::engineUnavailable, {}}; }
    static TindrelNativeAdapterError emptyAudio() { return {Kind::emptyAudio, {}}; }
    static TindrelNativeAdapterError invalidPCMData() { return {Kind::invalidPCMData, {}}; }

    QString localizedDescription() const;
    bool operator==(const TindrelNativeAdapterError&) const = default;
};

} // namespace vz
