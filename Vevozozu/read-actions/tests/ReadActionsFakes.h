/*
 * The fakes answer from public fields that are read at the moment of the call, so a test can
 * change an answer between calls or from a hook, and they append what they were given to lists or
 * counters for checking afterwards. Both ways of starting a read meet in one coroutine, which
 * records the read, runs the test's hook and then plays out the admission gate in that order. The
 * article loader can keep a load suspended until finish() resumes it, and the OCR fake keeps the
 * selection callbacks for the test to call, so the test decides when those steps go on.
 */
#pragma once
// Read actions' neighbours for tests: a read start that records every read and answers as told (or holds
// its answer until the test releases it), a notice presenter, the desktop's grants, an article loader and
// an OCR service whose results the test sets or hands over later.

#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/read-actions/ReadNowStarting.h"
#include "Vevozozu/read-actions/tests/ReadActionsFixture.h"
#include "platform/async/Awaitables.h"

#include <QList>
#include <functional>

namespace vz::test {

// What one call to read start was given. RecordingReadStart::read fills it by position, so a field
// added or moved here has to be matched in that initializer.
struct StartedRead {
    QString text;
    ContentSource source = ContentSource::typedText;
    std::optional<QString> originalSourceText;
    std::optional<ReadSourceContext> sourceContext;
    std::optional<QString> titleOverride;
    ReadActionOrigin origin = ReadActionOrigin::currentWindow;
    // When false, the settlement below is a default-made one that belongs to no gate.
    bool hadGate = false;
    ReadSettlement settlement; // the gate's, for the test to settle as read start would
    // Handed over as speech text the caller prepared, which read start reads as it is.
    bool prepared = false;
};

class RecordingReadStart final : public ReadNowStarting {
public:
    QList<StartedRead> reads;
    QStringList queueTests;
    // Given back only once the gate, if there is one, has let the read through; a gate that
    // refuses gives `rejected` whatever this holds.
    ReadNowPlaybackAdmission answer = ReadNowPlaybackAdmission::admitted;
    // Runs while read start works on a read.
    std::function<void()> onRead;

    // Marks the read as not prepared, which is how a test tells this way in from
    // startPreparedReadNow().
    Task<ReadNowPlaybackAdmission> startReadNow(QString text, ContentSource source,
                                                std::optional<QString> originalSourceText,
                                                std::optional<ReadSourceContext> sourceContext,
                                                std::optional<QString> titleOverride, ReadActionOrigin origin,
                                                std::optional<ReadAdmissionGate> gate) override
    {
        return read(std::move(text), false, source, std::move(originalSourceText), std::move(sourceContext),
                    std::move(titleOverride), origin, std::move(gate));
    }
    Task<ReadNowPlaybackAdmission>
    startPreparedReadNow(QString speechText, ContentSource source, std::optional<QString> originalSourceText,
                         std::optional<ReadSourceContext> sourceContext, std::optional<QString> titleOverride,
                         ReadActionOrigin origin, std::optional<ReadAdmissionGate> gate) override
    {
        return read(std::move(speechText), true, source, std::move(originalSourceText),
                    std::move(sourceContext), std::move(titleOverride), origin, std::move(gate));
    }
    Task<void> runQueueTest(QString text) override
    {
        queueTests.append(text);
        co_return;
    }

private:
    // The parameters are taken by value because a coroutine keeps them in its own frame;
    // references to the caller's arguments could dangle once it suspends.
    Task<ReadNowPlaybackAdmission> read(QString text, bool prepared, ContentSource source,
                                        std::optional<QString> originalSourceText,
                                        std::optional<ReadSourceContext> sourceContext,
                                        std::optional<QString> titleOverride, ReadActionOrigin origin,
                                        std::optional<ReadAdmissionGate> gate)
    {
        // Recorded before the gate is asked, so a read the gate refuses is still listed. An empty
        // `reads` therefore means that read start was not called at all, not merely that nothing
        // was admitted.
        reads.append({text, source, originalSourceText, sourceContext, titleOverride, origin,
                      gate.has_value(), gate ? gate->settlement : ReadSettlement(), prepared});
        // Runs between the record and the gate, so a hook can still change what shouldAdmit() will
        // answer.
        if (onRead)
            onRead();
        // As read start does right before it enqueues.
        if (gate) {
            // A refusal ends here: didAdmit() is not called and `answer` is not looked at.
            if (!gate->shouldAdmit())
                co_return ReadNowPlaybackAdmission::rejected;
            // Called even when `answer` is something other than `admitted`. With `answer` set to
            // `rejected`, the caller sees its gate admit and then gets a rejection.
            gate->didAdmit();
        }
        co_return answer;
    }
};

class RecordingNotices final : public vz::test::ShowsNoNotice {
public:
    // In the order presented, and kept until the test clears it, so a loop over cases has to empty
    // it each turn.
    QList<MenuBarActionFeedback> notices;
    void present(const MenuBarActionFeedback& feedback) override { notices.append(feedback); }
};

class ScriptedPrivacyAccess final : public PrivacyAccess {
public:
    bool accessibility = true;
    bool screenCapture = true;
    // What a request for screen capture leads to when access is off; it has no effect until
    // requestScreenCaptureAccess() is called.
    bool grantOnRequest = false;
    int openedSettings = 0;
    DesktopSessionType sessionType() const override { return DesktopSessionType::x11; }
    bool isAccessibilityTrusted(bool) override { return accessibility; }
    bool screenCaptureAccessAvailable() override { return screenCapture; }
    bool requestScreenCaptureAccess() override
    {
        // A request can only add access. With access off and grantOnRequest on, false || true
        // stores true, and screenCaptureAccessAvailable() reports it from then on; a test that
        // wants access off again must reset the field.
        screenCapture = screenCapture || grantOnRequest;
        return screenCapture;
    }
    bool openScreenCaptureSettings() override
    {
        // Separate from ScriptedOCR's counter of the same name: this one counts settings opened
        // through the privacy interface, that one those opened through the OCR service.
        ++openedSettings;
        return true;
    }
};

class ScriptedGuidance final : public PermissionGuidancePresenting {
public:
    bool proceeds = true;
    QList<PermissionGuidanceKind> presented;
    // What happens while the alert is open (the user takes their time, turns something on).
    std::function<void()> whileOpen;
    bool presentGuidance(PermissionGuidanceKind kind) override
    {
        presented.append(kind);
        // Runs before the answer is returned, so whatever the hook changes is already in place
        // when the caller goes on after the alert.
        if (whileOpen)
            whileOpen();
        return proceeds;
    }
    // A fixed sentence, the same for every kind, by which a test recognises a status text that was
    // taken from here.
    QString explanation(PermissionGuidanceKind) const override
    {
        return QStringLiteral("Screen capture is needed.");
    }
};

// A load finishes when the test calls finish(), or at once when `immediate` is set.
class ScriptedArticleLoader final : public ReadURLArticleLoading {
public:
    // Stays set after use and answers every later load too, until the test replaces or resets it.
    std::optional<ReadURLArticleResult> immediate;
    QStringList addresses;
    int cancels = 0;

    Task<ReadURLArticleResult> loadArticle(QString address) override
    {
        addresses.append(address);
        if (immediate)
            co_return *immediate;
        // Each held load gets a waiter list of its own, so that finish() can end one load and
        // leave the others waiting.
        m_pending.append(std::make_shared<WaiterList<ReadURLArticleResult>>());
        // The coroutine's own shared pointer keeps its list alive and in place while it is
        // suspended, even if later loads make m_pending reallocate.
        const auto waiting = m_pending.back();
        co_return co_await waiting->wait();
    }
    void cancelActiveRequest() override
    {
        // Counted even when no load is waiting; finish() then finds nothing to end.
        ++cancels;
        finish(fail(ReadURLArticleFailure::cancelled));
    }
    // Ends the oldest load still waiting.
    void finish(ReadURLArticleResult result)
    {
        // Lists are not removed when their load ends, so the empty ones are passed over. With two
        // loads held, the first finish() ends the first and the next one the second; with none
        // held it does nothing.
        for (auto& waiting : m_pending)
            if (!waiting->isEmpty()) {
                waiting->resumeAll(result);
                return;
            }
    }

private:
    QList<std::shared_ptr<WaiterList<ReadURLArticleResult>>> m_pending;
};

class ScriptedOCR final : public OCRCapturing {
public:
    Result<QString, OCRCaptureError> answer = QStringLiteral("Recognised words.");
    std::function<void(OCRSelectionRegion)> onSelect;
    std::function<void()> onCancel;
    int prompts = 0;
    int openedSettings = 0;
    QList<OCRSelectionRegion> recognized;

    // Returns at once with the prompt still open: the test plays the user by calling onSelect or
    // onCancel. A second prompt replaces the callbacks of the first.
    void selectRegion(OCRSelectionPrompt, std::function<void(OCRSelectionRegion)> select,
                      std::function<void()> cancel) override
    {
        ++prompts;
        onSelect = std::move(select);
        onCancel = std::move(cancel);
    }
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region) override
    {
        recognized.append(region);
        co_return answer;
    }
    void openScreenRecordingSettings() override { ++openedSettings; }
};

// The parameters run title, text, site, while the initializer below takes the site before the
// text. The address is fixed and does not follow the one that was loaded.
inline ReadURLArticle article(QString title, QString text, QString site = QStringLiteral("Example News"))
{
    return {QUrl(QStringLiteral("https://example.com/a")), std::move(title), std::move(site),
            std::move(text)};
}

} // namespace vz::test
