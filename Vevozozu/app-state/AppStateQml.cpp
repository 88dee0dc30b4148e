#include "Vevozozu/app-state/AppStateQml.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/History.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/ReadTiming.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Statistics.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeUnloadState.h"

#include <QtQml/qqml.h>

namespace vz {

namespace {
template <class T> void registerGroup(const char* name)
{
    qmlRegisterUncreatableType<T>("Vevozozu.AppState", 1, 0, name,
                                  QStringLiteral("The application state builds its own groups."));
}
} // namespace

void registerAppStateQmlTypes()
{
    static const bool registered = [] {
        registerGroup<AppState>("AppState");
        registerGroup<PlayerTexts>("PlayerTexts");
        registerGroup<PlayerProgress>("PlayerProgress");
        registerGroup<PlayerTransport>("PlayerTransport");
        registerGroup<PlayerDisplay>("PlayerDisplay");
        registerGroup<PlaybackFlags>("PlaybackFlags");
        registerGroup<StatusTexts>("StatusTexts");
        registerGroup<Permissions>("Permissions");
        registerGroup<EngineSetup>("EngineSetup");
        registerGroup<PlaybackConflicts>("PlaybackConflicts");
        registerGroup<ReadTiming>("ReadTiming");
        registerGroup<Diagnostics>("Diagnostics");
        registerGroup<Capture>("Capture");
        registerGroup<TextInspection>("TextInspection");
        registerGroup<Statistics>("Statistics");
        registerGroup<Voices>("Voices");
        registerGroup<SpeechSettings>("SpeechSettings");
        registerGroup<PronunciationEditor>("PronunciationEditor");
        registerGroup<ReaderHelper>("ReaderHelper");
        registerGroup<PlayerLook>("PlayerLook");
        registerGroup<Shortcuts>("Shortcuts");
        registerGroup<DraftReader>("DraftReader");
        registerGroup<Queue>("Queue");
        registerGroup<Playlist>("Playlist");
        registerGroup<History>("History");
        registerGroup<ReplayCache>("ReplayCache");
        registerGroup<InteractiveRuntimeUnloadState>("InteractiveRuntimeUnloadState");
        return true;
    }();
    (void)registered;
}

} // namespace vz
