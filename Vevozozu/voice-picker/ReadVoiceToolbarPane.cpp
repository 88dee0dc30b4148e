/*
 * Builds a factory that the player calls with a toolbar context to get a view description: a QML
 * source plus a newly made model as its property. What the toolbar works with is captured once,
 * while the engine, window, session and parent come from the context of each call.
 */
#include "Vevozozu/voice-picker/ReadVoiceToolbarPane.h"

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarQtWindows.h"

namespace vz {

std::function<ReadNowOverlayPanelView(const ReadNowOverlayToolbarContext&)>
readVoiceToolbarPane(AppState& state, std::shared_ptr<UnifiedVoicePickerPresenting> picker,
                     std::shared_ptr<SpeechSynthesizing> speech, std::function<void()> warmIdleWorker,
                     std::shared_ptr<VoicePreviews> previews)
{
    // The state is held weakly because the factory can outlive it; the shared pointers keep their
    // services alive as long as the factory exists.
    return [state = QPointer<AppState>(&state), picker, speech, warmIdleWorker,
            previews](const ReadNowOverlayToolbarContext& context) {
        ReadNowOverlayPanelView view;
        // With the state gone the view stays empty, with neither source nor model.
        if (!state)
            return view;
        auto windows = std::make_shared<ReadVoiceToolbarQtWindows>(context.engine, previews, context.window);
        // The session has its own guard, since the callback may run after that session is
        // destroyed.
        auto* model = new ReadVoiceToolbarModel(
            *state, ReadVoiceToolbarLayout::hugeReading, std::move(windows), picker, speech, warmIdleWorker,
            [session = QPointer<HugeReadingSession>(&context.session)] {
                if (session)
                    session->requestFocus();
            },
            context.parent);
        view.source = QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/ReadVoiceToolbar.qml"));
        view.properties = {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}};
        return view;
    };
}

} // namespace vz
