#pragma once
// The speech engines' identifiers: the one place they are written out. Stored records, preference
// keys, profile keys and the service contract carry them as they stand here.

#include <QLatin1StringView>

namespace vz::EngineIdentifier {

// Kokoro, run by the Kestrine service: the engine of this release.
inline constexpr QLatin1StringView tindrel{"tindrel"};
// Engines the code knows (asset packages, registries, previews) but this release does not offer.
inline constexpr QLatin1StringView pocketTTS{"pocket_tts_mlx"};
inline constexpr QLatin1StringView chatterboxTurbo4Bit{"chatterbox_turbo_4bit_mlx"};

} // namespace vz::EngineIdentifier
