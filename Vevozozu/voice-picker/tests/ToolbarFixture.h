/*
 * Lets a test drive the toolbar model and play the part of the desktop towards it. The fixture's
 * constructor only prepares an extra engine and a hook for the environment; the model is made by
 * the first call of toolbar(), so anchors and the selected engine are normally chosen before that.
 * The model then calls the recording windows, which keep its close callbacks for the test to run.
 * Speech service, presenter and windows are shared between fixture and model, so a test can set
 * them up and read them while the model uses them. Changes that travel through queued events or
 * the executor need settle() before they are checked.
 */
#pragma once
// The voice toolbar's model over the voice tests' state, with the real picker presenter (no window), a
// test catalogue that adds an engine installing a local package, a speech service that installs it, and
// windows that record what the toolbar opens and closes.

#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerPresenter.h"
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarModel.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/selection/tests/PreviewSpeechStub.h"
#include "platform/async/Errors.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vz::test {

// Joins the catalogue entry, the selection and the expected installs, which have to agree on this
// id.
inline const QString installedEngineID = QStringLiteral("test_installed_engine");

class InstallingSpeech final : public PreviewSpeechStub {
public:
    // Stands for the installation itself. The text returned becomes the message of the feedback
    // sheet; a failure travels as an exception.
    QString backendReadiness(const QString& backendID) override
    {
        // Recorded before the failure is thrown, so failed attempts are counted as well.
        installs << backendID;
        if (!failure.isEmpty())
            throw DomainError(QStringLiteral("Vevozozu.TTSService"), 1, failure);
        return QStringLiteral("Test Engine is ready.");
    }
    QStringList installs;
    QString failure;
};

// Opens no window. Popovers are kept by kind with the callback the model gave, so being in the map
// means being shown.
class RecordingToolbarWindows final : public ReadVoiceToolbarWindowing {
public:
    using Popover = ReadVoiceToolbarWindowing::Popover;
    void showPopover(Popover popover, ReadVoiceToolbarModel&, const QRectF& anchor,
                     std::function<void()> closed) override
    {
        shown[popover] = std::move(closed);
        // Kept after the popover closes, unlike the callback, so a test may still ask where it was
        // opened.
        anchors[popover] = anchor;
        log << QStringLiteral("show %1").arg(int(popover));
    }
    void closePopover(Popover popover) override
    {
        // Dropped without being run: a close the model asks for is not reported back to it as one
        // by the desktop.
        shown.erase(popover);
        log << QStringLiteral("close %1").arg(int(popover));
    }
    void showLockNotice(const QString& message, const QRectF& anchor, const QString&) override
    {
        notices << message;
        // Holds the anchor of the latest notice only, while the messages add up.
        noticeAnchor = anchor;
    }
    void showSetupFeedback(ReadVoiceToolbarModel&, const QRectF&, std::function<void()> closed) override
    {
        sheetClosed = std::move(closed);
        ++sheetShows;
    }
    void closeSetupFeedback() override
    {
        sheetClosed = nullptr;
        ++sheetCloses;
    }
    // The desktop closing a shown popover (a click outside).
    void closeOnItsOwn(Popover popover)
    {
        // Taken out of the map before it is run, since the callback may lead back into this object
        // and has to find the popover gone. at() throws if the popover is not shown.
        auto closed = std::move(shown.at(popover));
        shown.erase(popover);
        closed();
    }
    bool isShown(Popover popover) const { return shown.count(popover) > 0; }

    std::map<Popover, std::function<void()>> shown;
    std::map<Popover, QRectF> anchors;
    QStringList log;
    QStringList notices;
    QRectF noticeAnchor;
    std::function<void()> sheetClosed;
    int sheetShows = 0;
    int sheetCloses = 0;
};

// A base listed first, so that the application exists before the windows of the members.
struct ToolbarGuiFirst {
    ToolbarGuiFirst() { vz::testing::ensureGuiApplication(); }
};

class ToolbarTest : private ToolbarGuiFirst, public PickerTest {
public:
    using Popover = ReadVoiceToolbarWindowing::Popover;
    // Runs before the model exists. The new engine needs its asset policy, as that is what makes
    // the toolbar offer a setup button for it.
    ToolbarTest()
    {
        BackendDefinition engine;
        engine.id = installedEngineID;
        engine.displayName = QStringLiteral("Test Engine");
        engine.assetAccessPolicy = BackendAssetAccessPolicy::installedLocalPackage;
        backends.append(engine);
        // Stored here and run later with the environment, so that the state gets the very objects
        // the test holds.
        customize = [this](AppStateEnvironment& env) {
            env.services.ttsService = speech;
            env.services.unifiedVoicePickerPresenter = presenter;
        };
    }
    // The layout counts in the first call of a test only; later calls return the model already
    // made, whatever they pass.
    ReadVoiceToolbarModel& toolbar(ReadVoiceToolbarLayout layout = ReadVoiceToolbarLayout::hugeReading)
    {
        if (!m_toolbar) {
            m_toolbar = std::make_unique<ReadVoiceToolbarModel>(
                state(), layout, windows, state().services().unifiedVoicePickerPresenter,
                state().services().ttsService, std::function<void()>(), [this] { ++pickerDismissals; });
            // The items need a place and a size in a window, as the model passes their rectangles
            // on as anchors.
            anchorWindow.resize(800, 60);
            anchorWindow.show();
            for (QQuickItem* item : {&favorites, &gear, &voice, &row}) {
                item->setParentItem(anchorWindow.contentItem());
                item->setSize({40, 28});
            }
            // Much wider than the 40 by 28 of the others, so a test can tell by the width that an
            // anchor is the voice button's.
            voice.setX(200);
            voice.setWidth(460);
            if (withAnchors)
                m_toolbar->setAnchors(&favorites, &gear, &voice, &row);
        }
        return *m_toolbar;
    }
    // Changes reach the toolbar on the next turn, as in the application.
    void settle()
    {
        // Events can queue work on the executor and that work can queue events, so the two take
        // turns. Three rounds cover the chains in these tests.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            executor.runUntilIdle();
        }
    }
    void selectInstalledEngine()
    {
        // Changes the engine alone and keeps the voice id that was selected.
        state().services().voiceSelection->selectBackend(installedEngineID,
                                                         state().voices().selectedVoiceID());
    }

    std::shared_ptr<InstallingSpeech> speech = std::make_shared<InstallingSpeech>();
    std::shared_ptr<UnifiedVoicePickerPresenter> presenter = std::make_shared<UnifiedVoicePickerPresenter>();
    std::shared_ptr<RecordingToolbarWindows> windows = std::make_shared<RecordingToolbarWindows>();
    QQuickWindow anchorWindow;
    // Declared after the window and so destroyed before it. setParentItem() gives them a visual
    // parent, not an owner.
    QQuickItem favorites, gear, voice, row;
    bool withAnchors = true;
    int pickerDismissals = 0;

private:
    // The last member and so the first to be destroyed, while the windows, items and presenter it
    // was given still exist.
    std::unique_ptr<ReadVoiceToolbarModel> m_toolbar;
};

} // namespace vz::test
