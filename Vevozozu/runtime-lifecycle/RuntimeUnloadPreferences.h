#pragma once
// When the loaded speech runtime is unloaded: after idle minutes or never, and whether sustained memory
// pressure may unload it; plus the saved position of the model-unload status panel.

#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vz {

class PreferenceStore;

namespace RuntimeUnloadPreferenceKeys {
inline const QString idleMode = QStringLiteral("idleRuntimeUnload.mode");
inline const QString idleMinutes = QStringLiteral("idleRuntimeUnload.minutes");
inline const QString memoryPressureMode = QStringLiteral("memoryPressureRuntimeUnload.mode");
inline const QString memoryPressureMinutes = QStringLiteral("memoryPressureRuntimeUnload.minutes");
inline const QString memoryPressureSeconds = QStringLiteral("memoryPressureRuntimeUnload.seconds");
inline const QString debugOverlayEnabled = QStringLiteral("idleRuntimeUnload.debugOverlay.enabled");
inline const QString debugOverlayOriginX = QStringLiteral("idleRuntimeUnload.debugOverlay.originX");
inline const QString debugOverlayOriginY = QStringLiteral("idleRuntimeUnload.debugOverlay.originY");
} // namespace RuntimeUnloadPreferenceKeys

struct IdleRuntimeUnloadPreference {
    enum class Kind { afterMinutes, never };
    // Minutes × 60 must fit a signed 64-bit count of seconds.
    static constexpr qint64 maximumMinutes = 9223372036854775807LL / 60;

    Kind kind = Kind::afterMinutes;
    qint64 minutes = 15; // afterMinutes only; 0 … maximumMinutes

    static IdleRuntimeUnloadPreference afterMinutes(qint64 minutes);
    static IdleRuntimeUnloadPreference never() { return {Kind::never, 0}; }
    bool isNever() const { return kind == Kind::never; }
    // The idle delay in seconds; 0 for never.
    qint64 delaySeconds() const { return isNever() ? 0 : minutes * 60; }

    static IdleRuntimeUnloadPreference load(const PreferenceStore& store);
    void save(PreferenceStore& store) const;
    // The panel's saved origin (bottom-left corner, bottom-left screen convention), when both keys hold
    // a finite number.
    static std::optional<QPointF> loadDebugOverlayOrigin(const PreferenceStore& store);

    bool operator==(const IdleRuntimeUnloadPreference& other) const
    {
        return kind == other.kind && (kind == Kind::never || minutes == other.minutes);
    }
};

enum class MemoryPressureRuntimeUnloadPreference { off, automatic };

namespace MemoryPressureRuntimeUnloadPreferences {
MemoryPressureRuntimeUnloadPreference load(const PreferenceStore& store);
void save(MemoryPressureRuntimeUnloadPreference preference, PreferenceStore& store);
} // namespace MemoryPressureRuntimeUnloadPreferences

} // namespace vz
