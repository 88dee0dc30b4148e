#pragma once
// The speech service's log category, "tts.service". Lines are built with QString::asprintf so the
// numbers keep the exact precision each line has.

#include <QLoggingCategory>
#include <QString>

namespace vz {

const QLoggingCategory& ttsServiceLog();

} // namespace vz

#define VZ_TTS_DEBUG(...) qCDebug(::vz::ttsServiceLog).noquote() << QString::asprintf(__VA_ARGS__)
#define VZ_TTS_INFO(...) qCInfo(::vz::ttsServiceLog).noquote() << QString::asprintf(__VA_ARGS__)
#define VZ_TTS_ERROR(...) qCCritical(::vz::ttsServiceLog).noquote() << QString::asprintf(__VA_ARGS__)
