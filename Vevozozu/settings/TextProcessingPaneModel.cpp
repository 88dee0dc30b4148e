/*
 * Feeds the pane for pronunciation rules, speech text normalisation and the reader helper. Values
 * are read from the app state on every call and no draft is kept here, so the state has to be
 * alive whenever a getter or action runs. Changes go out through a PronunciationOverrideEditor
 * made for the single call, or through the ReaderHelperSettings functions. Tests run as tasks that
 * take their text from the state's editor fields, so testing a listed rule first copies its text
 * into the matching field.
 */
#include "Vevozozu/settings/TextProcessingPaneModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/TextProcessingLists.h"
#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperSettings.h"
#include "Vevozozu/settings/detail/SettingsSearchTarget.h"
#include "Vevozozu/voices/selection/PronunciationPreview.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

// The ids are strings, so they are compared one by one. An id without a match gets the master
// target, which means every behavior row has something for the search to reveal; a new behavior
// needs its own branch to be found by itself.
SettingsSearchTarget searchTargetForReaderHelperBehavior(const QString& id)
{
    using T = SettingsSearchTarget;
    if (id == ReaderHelperBehaviorID::speakerNameAsSays)
        return T::readerHelperSpeaker;
    if (id == ReaderHelperBehaviorID::stripEmojis)
        return T::readerHelperEmojiImages;
    if (id == ReaderHelperBehaviorID::mentionReplacer)
        return T::readerHelperMentions;
    if (id == ReaderHelperBehaviorID::missingPunctuation)
        return T::readerHelperPunctuation;
    if (id == ReaderHelperBehaviorID::removeURL)
        return T::readerHelperURL;
    return T::readerHelperMaster;
}

// Keeps the keys the same for every preview state, so the view can read one shape of map.
QVariantMap indicator(const QString& message, const QString& symbol, const QString& tone, bool progressing)
{
    return {{QStringLiteral("message"), message},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("progressing"), progressing}};
}

} // namespace

TextProcessingPaneModel::TextProcessingPaneModel(AppState& state, std::shared_ptr<VoicePreviews> previews,
                                                 QObject* parent)
    : SettingsPaneModel(parent), m_state(&state), m_previews(std::move(previews))
{
    // These groups stand behind the editor fields, the rules, the normalisation switch, the helper
    // rows and the voice label.
    observe({&state.pronunciation(), &state.speech(), &state.readerHelper(), &state.voices()});
}

TextProcessingPaneModel::~TextProcessingPaneModel() = default;

QVariantList TextProcessingPaneModel::backends() const
{
    QVariantList list;
    for (const BackendDefinition& backend : m_state->engines().backends)
        list.append(option(backend.id, backend.labelWithFeatureTags()));
    return list;
}

QString TextProcessingPaneModel::editorBackendID() const
{
    return m_state->pronunciation().pronunciationEditorBackendID();
}

QString TextProcessingPaneModel::previewVoiceLabel() const
{
    // The voice follows the backend chosen in the editor, and the same id goes into both lookups
    // so that voice and rating belong together.
    const QString backendID = editorBackendID();
    return VoiceSelection::voiceLabelWithRating(
        *m_state, VoiceSelection::preferredVoiceID(*m_state, backendID), backendID);
}

QString TextProcessingPaneModel::writtenText() const
{
    return m_state->pronunciation().pronunciationEditorWrittenText();
}

void TextProcessingPaneModel::setWrittenText(const QString& text)
{
    // Stored in the state at once, which is where a test started afterwards looks for it.
    m_state->pronunciation().setPronunciationEditorWrittenText(text);
}

QString TextProcessingPaneModel::spokenSubstitution() const
{
    return m_state->pronunciation().pronunciationEditorSpokenSubstitution();
}

void TextProcessingPaneModel::setSpokenSubstitution(const QString& text)
{
    m_state->pronunciation().setPronunciationEditorSpokenSubstitution(text);
}

QString TextProcessingPaneModel::saveButtonTitle() const
{
    return TextProcessingLists::isEditingExistingPronunciationRule(*m_state) ? QStringLiteral("Update Rule")
                                                                             : QStringLiteral("Add Rule");
}

bool TextProcessingPaneModel::hasEditorInput() const
{
    // Playback is left out here on purpose of the two tests below: while a preview plays and the
    // original is testable, this stays true although canTestOriginal() is false.
    return TextProcessingLists::canTestPronunciationOriginal(*m_state) ||
           TextProcessingLists::canTestPronunciationSubstitution(*m_state);
}

bool TextProcessingPaneModel::canTestOriginal() const
{
    // One playing flag serves both fields, so a running preview of either one turns both tests
    // off. This is an answer for the view; testOriginal() does not ask it.
    return TextProcessingLists::canTestPronunciationOriginal(*m_state) &&
           !m_state->pronunciation().isPlayingPronunciationPreview();
}

bool TextProcessingPaneModel::canTestSubstitution() const
{
    return TextProcessingLists::canTestPronunciationSubstitution(*m_state) &&
           !m_state->pronunciation().isPlayingPronunciationPreview();
}

QVariantMap TextProcessingPaneModel::previewIndicator() const
{
    const auto operation = m_state->pronunciation().pronunciationPreviewOperationState();
    // An empty map means there is no preview state to show. Only the in-progress case sets
    // progressing.
    if (!operation)
        return {};
    switch (*operation) {
    case PronunciationPreviewOperationState::inProgress:
        return indicator(displayText(*operation), QStringLiteral("waveform"), QStringLiteral("neutral"),
                         true);
    case PronunciationPreviewOperationState::completed:
        return indicator(displayText(*operation), QStringLiteral("checkmark.circle.fill"),
                         QStringLiteral("success"), false);
    case PronunciationPreviewOperationState::failed:
        return indicator(displayText(*operation), QStringLiteral("xmark.octagon.fill"),
                         QStringLiteral("failure"), false);
    }
    return {};
}

QString TextProcessingPaneModel::pronunciationStatus() const
{
    return m_state->pronunciation().pronunciationStatus();
}

QVariantList TextProcessingPaneModel::rules() const
{
    QVariantList list;
    // The id goes out as text without braces, a form QUuid reads back when the view hands it to
    // the rule actions below.
    for (const PronunciationOverride& rule :
         TextProcessingLists::pronunciationOverridesForEditorBackend(*m_state))
        list.append(QVariantMap{{QStringLiteral("id"), rule.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("writtenText"), rule.writtenText},
                                {QStringLiteral("spokenSubstitution"), rule.spokenSubstitution},
                                {QStringLiteral("isEnabled"), rule.isEnabled}});
    return list;
}

QString TextProcessingPaneModel::emptyRulesText()
{
    return PronunciationOverrideEditor::emptyListText;
}

bool TextProcessingPaneModel::normalizationEnabled() const
{
    return m_state->speech().speechTextNormalizationEnabled();
}

QString TextProcessingPaneModel::normalizationDescription()
{
    // Joined once, on the first call, and shared by later calls.
    static const QString text =
        QStringLiteral(
            "Helps speech sound more natural and reliable when text contains numbers or symbols that "
            "could be read in different ways. Before reading, ") +
        QString(ProductIdentity::displayName) +
        QStringLiteral(
            " turns them into clearer spoken words, including dates, times, prices, phone numbers, "
            "units, links, email addresses, @handles, and command-line flags. It also handles curly "
            "quotes and similar typography while preserving model names and code-like text when "
            "possible. Applies to all programs and speech engines. Rewrites use the selected voice's "
            "language where a localized rule set exists (currently Spanish, French, Italian, and "
            "Portuguese); other languages receive only the language-neutral cleanup.");
    return text;
}

bool TextProcessingPaneModel::readerHelperEnabled() const
{
    return m_state->readerHelper().readerHelperDiscordVesktopEnabled();
}

QVariantList TextProcessingPaneModel::behaviors() const
{
    // live points into this list, so nothing inside the loop may change the assignments.
    const auto& assignments = m_state->readerHelper().readerHelperAssignments();
    const bool master = readerHelperEnabled();
    QVariantList list;
    for (const ReaderHelperBehaviorRow& row :
         TextProcessingLists::readerHelperBehaviorRows(*m_state, readerHelperBehaviorCatalog())) {
        // The live assignment, by identity: the row's copy may be older than the list.
        const QString identity = assignmentIdentity(row.assignment);
        // Stays null when the list has no assignment with this identity; otherwise the first match
        // is used.
        const ReaderHelperBehaviorAssignment* live = nullptr;
        for (const auto& assignment : assignments)
            if (assignmentIdentity(assignment) == identity) {
                live = &assignment;
                break;
            }
        // A behavior without a live assignment counts as on.
        const bool enabled = live ? live->isEnabled : true;
        // The default stands in when there is no live assignment or it has no replacement text
        // set. A text that is set but empty is shown as empty.
        const QString replacement = live && live->settings.urlReplacementText
                                        ? *live->settings.urlReplacementText
                                        : defaultURLReplacementText;
        // isEnabled leaves the master switch out, so each row keeps showing its own choice while
        // the helper is off. With the master off and the behavior on, isEnabled is true and
        // replacementEnabled is false.
        list.append(QVariantMap{
            {QStringLiteral("id"), row.definition.id},
            {QStringLiteral("title"), row.definition.title},
            {QStringLiteral("detail"), row.definition.detail},
            {QStringLiteral("target"),
             SettingsSearch::rawValue(searchTargetForReaderHelperBehavior(row.definition.id))},
            {QStringLiteral("isEnabled"), enabled},
            {QStringLiteral("supportsReplacementText"), row.definition.supportsURLReplacementText},
            {QStringLiteral("replacementText"), replacement},
            {QStringLiteral("replacementEnabled"), master && enabled},
        });
    }
    return list;
}

void TextProcessingPaneModel::selectBackend(const QString& backendID)
{
    PronunciationOverrideEditor(m_state->pronunciationEditorState())
        .selectPronunciationEditorBackend(backendID);
}

void TextProcessingPaneModel::saveRule()
{
    PronunciationOverrideEditor(m_state->pronunciationEditorState()).savePronunciationOverride();
}

void TextProcessingPaneModel::clearEditor()
{
    PronunciationOverrideEditor(m_state->pronunciationEditorState()).resetPronunciationEditor(true);
}

// Starts a preview of one editor field as a task and returns without waiting for it. Both test
// actions come through here and differ only in the flag.
void TextProcessingPaneModel::previewField(bool original)
{
    // The field is read when the task runs, not when the button was pressed.
    auto preview = [](QPointer<AppState> state, std::shared_ptr<VoicePreviews> previews,
                      bool original) -> Task<void> {
        // The state may be destroyed between spawning and running; the QPointer is then null and
        // the task ends without a preview.
        if (!state)
            co_return;
        // This reference is good only up to the co_await. The state can go away while the preview
        // is suspended, so code added after it has to check the pointer again.
        const PronunciationEditor& editor = state->pronunciation();
        co_await previews->previewPronunciation(original ? editor.pronunciationEditorWrittenText()
                                                         : editor.pronunciationEditorSpokenSubstitution());
    };
    // Nothing of this model is handed over, so the pane can be closed while the preview is still
    // running.
    m_state->tasks().spawn(preview(m_state, m_previews, original));
}

void TextProcessingPaneModel::testOriginal()
{
    previewField(true);
}

void TextProcessingPaneModel::testSubstitution()
{
    previewField(false);
}

namespace {

// Gives a copy, so the caller's rule stays valid even if the list changes while it is being used.
// Text that is not a UUID parses to the null id, which matches only a rule that has that id.
std::optional<PronunciationOverride> ruleWithID(const AppState& state, const QString& id)
{
    const QUuid uuid(id);
    for (const PronunciationOverride& rule : state.pronunciation().pronunciationOverrides())
        if (rule.id == uuid)
            return rule;
    return std::nullopt;
}

} // namespace

void TextProcessingPaneModel::setRuleEnabled(const QString& id, bool enabled)
{
    // The id is passed on without a lookup here, unlike the actions that need the rule's text.
    PronunciationOverrideEditor(m_state->pronunciationEditorState())
        .setPronunciationOverride(QUuid(id), enabled);
}

void TextProcessingPaneModel::editRule(const QString& id)
{
    // Editing needs the whole rule, so it is looked up first; an id no longer in the list does
    // nothing.
    if (const auto rule = ruleWithID(*m_state, id))
        PronunciationOverrideEditor(m_state->pronunciationEditorState())
            .beginEditingPronunciationOverride(*rule);
}

void TextProcessingPaneModel::testRuleOriginal(const QString& id)
{
    if (const auto rule = ruleWithID(*m_state, id)) {
        // The field is filled before the test starts because the task reads the editor, not the
        // rule. This replaces what was typed there and leaves the substitution field alone.
        setWrittenText(rule->writtenText);
        testOriginal();
    }
}

void TextProcessingPaneModel::testRuleSubstitution(const QString& id)
{
    if (const auto rule = ruleWithID(*m_state, id)) {
        // Mirrors testRuleOriginal() for the other field: the written text stays as it was, and
        // the substitution has to be in place before the task reads it.
        setSpokenSubstitution(rule->spokenSubstitution);
        testSubstitution();
    }
}

void TextProcessingPaneModel::deleteRule(const QString& id)
{
    PronunciationOverrideEditor(m_state->pronunciationEditorState()).removePronunciationOverride(QUuid(id));
}

void TextProcessingPaneModel::setNormalizationEnabled(bool enabled)
{
    ReaderHelperSettings::setSpeechTextNormalizationEnabled(*m_state, enabled);
}

void TextProcessingPaneModel::setReaderHelperEnabled(bool enabled)
{
    ReaderHelperSettings::setReaderHelperDiscordVesktopEnabled(*m_state, enabled);
}

void TextProcessingPaneModel::setBehaviorEnabled(const QString& behaviorID, bool enabled)
{
    // behaviorID is the id that behaviors() put in the row, not an assignment's identity.
    ReaderHelperSettings::setReaderHelperBehavior(*m_state, behaviorID, enabled);
}

void TextProcessingPaneModel::setReplacementText(const QString& text)
{
    // Takes no behavior id, although behaviors() offers the text row by row, so the view has
    // nothing but the text to pass.
    ReaderHelperSettings::setReaderHelperURLReplacementText(*m_state, text);
}

} // namespace vz
