#include "Vevozozu/app-state/records/PlayerStopRecords.h"

namespace vz {

QString flightRecorderEventName(PlaybackStopRequestOrigin origin)
{
    switch (origin) {
    case PlaybackStopRequestOrigin::readNowOverlayClose:
        return QStringLiteral("close_requested");
    case PlaybackStopRequestOrigin::immediateCommand:
        return QStringLiteral("stop_requested");
    }
    return {};
}

QString caseName(PlaybackStopRequestOrigin origin)
{
    switch (origin) {
    case PlaybackStopRequestOrigin::readNowOverlayClose:
        return QStringLiteral("readNowOverlayClose");
    case PlaybackStopRequestOrigin::immediateCommand:
        return QStringLiteral("immediateCommand");
    }
    return {};
}

QString stopConfirmationTitle()
{
    return QStringLiteral("Stop Zero Zov?");
}

QString stopConfirmationMessage(ReadNowOverlayStopConfirmationContext context)
{
    switch (context) {
    case ReadNowOverlayStopConfirmationContext::standard:
        return QStringLiteral("This will stop Zero Zov playback and close the bar.");
    case ReadNowOverlayStopConfirmationContext::historyHugeReading:
        return QStringLiteral("This will stop the current reading before opening Diva Vazovud View.");
    }
    return {};
}

} // namespace vz
