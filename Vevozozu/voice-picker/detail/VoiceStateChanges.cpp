/*
 * Links the application state to a voice view by walking the groups' meta-objects at run time
 * instead of naming signals, so a signal added to a listed group reaches the slot without a change
 * here.
 */
#include "Vevozozu/voice-picker/detail/VoiceStateChanges.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"

#include <QMetaMethod>

namespace vz {

void connectToVoiceStateChanges(AppState& state, QObject* receiver, const char* slotSignature)
{
    const QMetaObject* receiverMeta = receiver->metaObject();
    const QMetaMethod slot = receiverMeta->method(receiverMeta->indexOfSlot(slotSignature));
    // indexOfSlot gives -1 for a signature that is misspelt or not normalised, and method(-1) is
    // invalid, so a wrong name stops here.
    Q_ASSERT(slot.isValid());
    const QList<QObject*> sources{&state.voices(),   state.voices().voicePreviewBrowser().get(),
                                  &state.playback(), &state.speech(),
                                  &state.look(),     &state.engines(),
                                  &state.queue(),    &state.status()};
    for (QObject* source : sources) {
        const QMetaObject* meta = source->metaObject();
        // Starting after QObject's own methods leaves out destroyed and objectNameChanged, so a
        // group being torn down does not call the slot.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                QObject::connect(source, meta->method(i), receiver, slot);
    }
}

} // namespace vz
