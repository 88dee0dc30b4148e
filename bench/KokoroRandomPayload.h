#pragma once
// A copy of a service payload whose two Kokoro model folders hold the full-size LibTorch networks
// on random weights, so a kestrine process pointed at it synthesises at the real networks' speed.
// For benches only.

#include <QString>

namespace vz::bench {

// Copies the payload folder `payload` (…/TindrelNativeAssets/model.tindrel-vell) to
// <resourceRoot>/TindrelNativeAssets/model.tindrel-vell and replaces its model folders, as the
// payload step lays them out. The voices stay: they already have the networks' style width.
// Runs in a child process so this process starts no torch threads. False with a message on error.
bool writeRandomKokoroPayload(const QString& payload, const QString& resourceRoot, QString* error);

// The same copy with the model folders and voices of `networks`, a payload kokoro-payload laid out from
// real weights, in place of the payload's own (voices of other names stay).
bool writeKokoroPayloadWithNetworks(const QString& payload, const QString& networks,
                                    const QString& resourceRoot, QString* error);

} // namespace vz::bench
