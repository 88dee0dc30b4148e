/*
 * The state and the pipeline are made on first use and not in the constructor, so a derived
 * fixture's configure() takes part and a test can prepare the shared services first. Those
 * services are held by shared pointer both here and in the environment, so a test can go on
 * changing their answers after the state exists. The executor moves only when the test runs it,
 * which makes the order of asynchronous steps repeatable.
 */
#pragma once
// A state on a hand-driven loop with in-memory preferences and the default Reader Helper configuration,
// a scripted selection capture and a fixed source program.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/read-actions/tests/ReadActionDependencies.h"
#include "platform/async/ManualExecutor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace vz::test {

struct ScriptedSelectionCapture final : SelectionCapturing {
    Result<QString, SelectionCaptureError> answer = QStringLiteral("captured");
    int calls = 0;
    bool lastMenuBarFlag = false;
    Result<QString, SelectionCaptureError> captureSelectedText(bool allowClipboardFallback,
                                                               bool menuBar) override
    {
        ++calls;
        lastMenuBarFlag = menuBar;
        return answer;
    }
    // Fails unless a test sets it, so a test of an empty clipboard needs no preparation.
    Result<QString, QString> clipboard =
        fail(QStringLiteral("Clipboard is empty or does not currently contain text."));
    Result<QString, QString> readClipboardText() override { return clipboard; }
    PasteboardSnapshot snapshotGeneralPasteboard() override { return {}; }
    void restoreGeneralPasteboard(const PasteboardSnapshot&) override {}
};

struct FixedSourceResolver final : SourceApplicationResolving {
    std::optional<ReaderHelperSourceApplication> application;
    // The exclusions of the latest call only; each call overwrites them.
    QSet<QString> lastExcluded;
    std::optional<ReaderHelperSourceApplication>
    resolveSourceApplication(const QSet<QString>& excluded) override
    {
        lastExcluded = excluded;
        return application;
    }
};

struct OwnIdentity final : AppIdentityDiagnosing {
    std::optional<QString> bundleIdentifier() const override { return QStringLiteral("com.vevozozu.app"); }
};

class ReadActionsTest : public ::testing::Test {
protected:
    // Further services of a test's own.
    virtual void configure(AppStateEnvironment&) {}

    // The first call fixes the environment for the rest of the test, so a service pointer swapped
    // after that no longer reaches the state.
    AppState& state()
    {
        if (!m_state) {
            AppStateEnvironment env = AppStateEnvironment::inMemory(executor);
            env.preferences = AppStatePreferenceStores::sharing(defaults);
            env.readerHelperConfiguration = defaultReaderHelperConfiguration();
            env.services.selectionCaptureService = capture;
            env.services.sourceApplicationResolver = resolver;
            env.services.appIdentityDiagnostics = std::make_shared<OwnIdentity>();
            // Comes after the defaults, so an override can replace any of them, and before the
            // environment is moved into the state.
            configure(env);
            m_state = std::make_unique<AppState>(std::move(env));
        }
        return *m_state;
    }
    // The one pipeline of the read actions under test, over the state above.
    SpeechTextPipeline& speechText()
    {
        if (!m_speechText)
            m_speechText = readActionPipeline(state());
        return *m_speechText;
    }

    // Declared ahead of the state, and so destroyed after it: members go in reverse order.
    ManualExecutor executor;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<ScriptedSelectionCapture> capture = std::make_shared<ScriptedSelectionCapture>();
    std::shared_ptr<FixedSourceResolver> resolver = std::make_shared<FixedSourceResolver>();

private:
    std::unique_ptr<AppState> m_state;
    // Made over *m_state, so it is declared after it and destroyed before it.
    std::unique_ptr<SpeechTextPipeline> m_speechText;
};

} // namespace vz::test
