#pragma once
// The Experiments pane as its view draws it: the header with its close action, the joke button that reads
// the next silly warning through the normal player, the pause-fade setting, and the three sections
// (predictive buffering, the flight recorder, the Draft Reader composer). Its view state lives as long as
// the pane is shown; nothing of it is stored. Main thread only.

#include "Vevozozu/experiments/FlightRecorderSectionModel.h"
#include "Vevozozu/experiments/views/DoNotPressMessageSequence.h"
#include "Vevozozu/experiments/views/DraftReaderComposerModel.h"
#include "Vevozozu/experiments/views/detail/PredictiveBufferingSectionModel.h"

#include <QObject>
#include <functional>
#include <memory>

namespace vz {

class ReadNowStarting;
class SpeechSynthesizing;

class ExperimentsPaneModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasClose READ hasClose CONSTANT)
    Q_PROPERTY(bool canPressDoNotPress READ canPressDoNotPress NOTIFY changed)
    Q_PROPERTY(bool isDoNotPressButtonPressed READ isDoNotPressButtonPressed NOTIFY changed)
    Q_PROPERTY(double pauseFadeMilliseconds READ pauseFadeMilliseconds NOTIFY changed)
    Q_PROPERTY(QString pauseFadeValueLine READ pauseFadeValueLine NOTIFY changed)
    Q_PROPERTY(bool canUseRecommendedPauseFade READ canUseRecommendedPauseFade NOTIFY changed)
    Q_PROPERTY(QObject* predictiveBuffering READ predictiveBuffering CONSTANT)
    Q_PROPERTY(QObject* flightRecorder READ flightRecorder CONSTANT)
    Q_PROPERTY(QObject* composer READ composer CONSTANT)

public:
    struct Dependencies {
        AppState* state = nullptr;
        std::shared_ptr<DraftReaderActions> draftReader;
        AppStateFlightRecorder* flightRecorder = nullptr;
        // Where the joke's reads start, like any other read.
        std::shared_ptr<ReadNowStarting> readStart;
        PredictiveBufferingSectionModel::Dependencies predictiveBuffering;
        DoNotPressMessageSequence messages;
        // Closes the pane; without it the header shows no close button.
        std::function<void()> onClose;
        // What fades on pause: the pause-fade setting goes to it at once.
        std::shared_ptr<SpeechSynthesizing> speech;
    };
    explicit ExperimentsPaneModel(Dependencies dependencies, QObject* parent = nullptr);
    ~ExperimentsPaneModel() override;

    static constexpr double recommendedPauseFadeMilliseconds = 350;
    static inline const QString pauseFadeExplanation = QStringLiteral(
        "How long Pause and Stop/Close fade speech into silence. Audition values during a read: shorter "
        "fades feel immediate, while longer fades sound more graceful but keep speaking a little longer "
        "after you press Pause. Navigation and replacement transitions stay fast.");
    static inline const QString doNotPressTitle = QStringLiteral("Do Not Press");

    bool hasClose() const { return bool(m_onClose); }
    bool canPressDoNotPress() const { return !m_messages.messages().isEmpty(); }
    bool isDoNotPressButtonPressed() const { return m_isDoNotPressButtonPressed; }
    const DoNotPressMessageSequence& messages() const { return m_messages; }
    double pauseFadeMilliseconds() const;
    QString pauseFadeValueLine() const;
    bool canUseRecommendedPauseFade() const;
    PredictiveBufferingSectionModel* predictiveBuffering() { return &m_predictive; }
    FlightRecorderSectionModel* flightRecorder() { return &m_flightRecorder; }
    DraftReaderComposerModel* composer() { return &m_composer; }

    // Each time the pane is shown: the recorder's summary and the drafts read again.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void close();
    // Reads the next message; the press look ends after 0.14 s.
    Q_INVOKABLE void pressDoNotPress();
    Q_INVOKABLE void setPauseFadeMilliseconds(double milliseconds);
    Q_INVOKABLE void useRecommendedPauseFade();
    // The pane opened again: its view state back to its start, with the messages read afresh.
    void resetViewState(DoNotPressMessageSequence messages);

    // The last joke read's task, for callers that wait for it.
    TaskHandle<> doNotPressRead;

signals:
    void changed();

private:
    Q_SLOT void sourceChanged() { emit changed(); }
    Task<void> releasePress();

    QPointer<AppState> m_state;
    std::shared_ptr<ReadNowStarting> m_readStart;
    std::shared_ptr<SpeechSynthesizing> m_speech;
    std::function<void()> m_onClose;
    DoNotPressMessageSequence m_messages;
    bool m_isDoNotPressButtonPressed = false;
    TaskHandle<> m_pressRelease;
    PredictiveBufferingSectionModel m_predictive;
    FlightRecorderSectionModel m_flightRecorder;
    DraftReaderComposerModel m_composer;
};

} // namespace vz
