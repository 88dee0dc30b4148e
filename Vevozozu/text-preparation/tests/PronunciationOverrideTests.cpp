// Overrides: storage, the applier's matching and projection, and the editor actions on a fake state.

#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "Vevozozu/text-preparation/PronunciationOverrideEditor.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vz;
using namespace Qt::StringLiterals;

namespace {

PronunciationOverride rule(const QString& written, const QString& spoken, bool enabled = true,
                           const QString& backend = QString(EngineIdentifier::tindrel))
{
    return {QUuid::createUuid(), backend, written, spoken, enabled};
}

QString applied(const std::vector<PronunciationOverride>& overrides, const QString& text)
{
    return PronunciationOverrideApplier(overrides)
        .apply(text, QString(EngineIdentifier::tindrel))
        .outputText();
}

TEST(PronunciationOverrideApplier, WholeWordsCaseInsensitiveLongestFirst)
{
    EXPECT_EQ(applied({rule(u"GIF"_s, u"jif"_s)}, u"gif GIF Gif GIFs gifted"_s),
              u"jif jif jif GIFs gifted"_s);
    EXPECT_EQ(applied({rule(u"cat"_s, u"kat"_s)}, u"Cat, cats"_s), u"kat, cats"_s);
    EXPECT_EQ(applied({rule(u"R&D"_s, u"R and D"_s)}, u"R&D team R&Dx"_s), u"R and D team R&Dx"_s);
    // Metacharacters are literal.
    EXPECT_EQ(applied({rule(u"a.b"_s, u"X"_s), rule(u"(c)"_s, u"Y"_s)}, u"a.b axb (c) c"_s), u"X axb Y c"_s);
    // The longer text first; the shorter one then also matches inside the substitution.
    EXPECT_EQ(applied({rule(u"York"_s, u"Yorrk"_s), rule(u"New York"_s, u"Noo York"_s)}, u"New York"_s),
              u"Noo Yorrk"_s);
    // Equal lengths keep list order.
    EXPECT_EQ(applied({rule(u"abc"_s, u"one"_s), rule(u"ABC"_s, u"two"_s)}, u"abc"_s), u"one"_s);
    // Switched off, another engine, blank fields: never applied.
    EXPECT_EQ(applied({rule(u"a"_s, u"b"_s, false), rule(u"a"_s, u"c"_s, true, u"other"_s),
                       rule(u"  "_s, u"d"_s), rule(u"a"_s, u" \n"_s)},
                      u"a"_s),
              u"a"_s);
}

TEST(PronunciationOverrideApplier, ProjectionTagsReplacementsAndIsIdentityWithoutMatch)
{
    PronunciationOverrideApplier applier({rule(u"GIF"_s, u"jif"_s)});
    const auto none = applier.apply(u"no match here"_s, QString(EngineIdentifier::tindrel));
    EXPECT_EQ(none, SynthesisTextProjection::identity(u"no match here"_s));

    const auto p = applier.apply(u"a GIF b"_s, QString(EngineIdentifier::tindrel));
    EXPECT_EQ(p.sourceText(), u"a GIF b"_s);
    EXPECT_EQ(p.outputText(), u"a jif b"_s);
    const bool tagged = std::any_of(p.segments().begin(), p.segments().end(), [](const auto& s) {
        return s.provenance == WordTimingProvenance::pronunciationOverride &&
               s.sourceRange == UTF16TextRange{2, 3};
    });
    EXPECT_TRUE(tagged);
}

TEST(PronunciationOverrideApplier, ListReplacementIsSafeWhileApplying)
{
    PronunciationOverrideApplier applier({rule(u"a"_s, u"b"_s)});
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i)
            applier.setOverrides({rule(u"a"_s, i % 2 ? u"b"_s : u"c"_s)});
        stop = true;
    });
    while (!stop) {
        const QString out = applier.apply(u"a"_s, QString(EngineIdentifier::tindrel)).outputText();
        ASSERT_TRUE(out == u"b" || out == u"c");
    }
    writer.join();
}

TEST(PronunciationOverrideStorage, RoundTripAndUndecodableData)
{
    InMemoryPreferenceStore store;
    EXPECT_TRUE(PronunciationOverride::loadAll(store).empty());
    const std::vector<PronunciationOverride> list{rule(u"GIF"_s, u"jif"_s), rule(u"é"_s, u"e"_s, false)};
    PronunciationOverride::saveAll(list, store);
    EXPECT_EQ(PronunciationOverride::loadAll(store), list);
    EXPECT_FALSE(store.contains(PronunciationOverride::undecodableBackupKey));

    const QByteArray json = *store.dataValue(PronunciationOverride::preferenceKey);
    EXPECT_TRUE(json.startsWith(R"([{"id":")"));
    EXPECT_TRUE(json.contains(
        R"("backendID":"tindrel","writtenText":"GIF","spokenSubstitution":"jif","isEnabled":true})"));

    // One entry without "isEnabled": the whole list loads as empty ...
    const QByteArray broken =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","backendID":"tindrel","writtenText":"a","spokenSubstitution":"b","isEnabled":true},
                                  {"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5E","backendID":"tindrel","writtenText":"c","spokenSubstitution":"d"}])";
    store.setData(PronunciationOverride::preferenceKey, broken);
    EXPECT_TRUE(PronunciationOverride::loadAll(store).empty());
    // ... and the first save keeps the stored value under its own key before replacing it.
    PronunciationOverride::saveAll(list, store);
    EXPECT_EQ(store.dataValue(PronunciationOverride::undecodableBackupKey), broken);
    EXPECT_EQ(PronunciationOverride::loadAll(store), list);

    for (
        const char* bad :
        {R"({})",
         R"([{"id":"not-a-uuid","backendID":"t","writtenText":"a","spokenSubstitution":"b","isEnabled":true}])",
         R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","backendID":1,"writtenText":"a","spokenSubstitution":"b","isEnabled":true}])",
         "[", ""})
        EXPECT_FALSE(PronunciationOverride::decodeAll(QByteArray(bad))) << bad;
    EXPECT_EQ(
        PronunciationOverride::decodeAll(
            R"([{"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","backendID":"t","writtenText":"a","spokenSubstitution":"b","isEnabled":false,"extra":1}])")
            ->front()
            .id,
        QUuid(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s));
}

// The application state as the editor sees it, with the real applier and an in-memory store.
class FakeEditorState : public PronunciationEditorState {
public:
    std::vector<PronunciationOverride> overrides;
    QString backendID = QString(EngineIdentifier::tindrel), written, spoken, status;
    std::optional<QUuid> editingID;
    std::optional<PronunciationPreviewOperationState> preview;
    PronunciationOverrideApplier applier;
    InMemoryPreferenceStore store;
    int saves = 0;

    std::vector<PronunciationOverride> pronunciationOverrides() const override { return overrides; }
    void setPronunciationOverrides(std::vector<PronunciationOverride> o) override
    {
        overrides = std::move(o);
    }
    QString pronunciationEditorBackendID() const override { return backendID; }
    void setPronunciationEditorBackendID(const QString& v) override { backendID = v; }
    QString pronunciationEditorWrittenText() const override { return written; }
    void setPronunciationEditorWrittenText(const QString& v) override { written = v; }
    QString pronunciationEditorSpokenSubstitution() const override { return spoken; }
    void setPronunciationEditorSpokenSubstitution(const QString& v) override { spoken = v; }
    std::optional<QUuid> pronunciationEditingRuleID() const override { return editingID; }
    void setPronunciationEditingRuleID(std::optional<QUuid> v) override { editingID = v; }
    QString pronunciationStatus() const override { return status; }
    void setPronunciationStatus(const QString& v) override { status = v; }
    std::optional<PronunciationPreviewOperationState> pronunciationPreviewOperationState() const override
    {
        return preview;
    }
    void setPronunciationPreviewOperationState(std::optional<PronunciationPreviewOperationState> v) override
    {
        preview = v;
    }
    void applyAndSavePronunciationOverrides() override
    {
        ++saves;
        vz::applyAndSavePronunciationOverrides(overrides, applier, store);
    }
    QString backendDisplayName(const QString& id) const override
    {
        return id == EngineIdentifier::tindrel ? u"Kokoro"_s : id;
    }
};

TEST(PronunciationOverrideEditor, SavingValidatesTrimsAndReports)
{
    FakeEditorState state;
    PronunciationOverrideEditor editor(state);
    state.written = u"  "_s;
    state.spoken = u"x"_s;
    state.preview = PronunciationPreviewOperationState::completed;
    editor.savePronunciationOverride();
    EXPECT_EQ(state.status, u"Add both the written text and the spoken substitution before saving."_s);
    EXPECT_TRUE(state.overrides.empty());
    EXPECT_EQ(state.saves, 0);
    EXPECT_FALSE(state.preview);
    EXPECT_EQ(state.spoken, u"x"_s);

    state.written = u" GIF "_s;
    state.spoken = u" jif "_s;
    editor.savePronunciationOverride();
    ASSERT_EQ(state.overrides.size(), 1u);
    EXPECT_EQ(state.overrides[0].writtenText, u"GIF"_s);
    EXPECT_EQ(state.overrides[0].spokenSubstitution, u"jif"_s);
    EXPECT_TRUE(state.overrides[0].isEnabled);
    EXPECT_EQ(state.status, u"Saved a pronunciation override for Kokoro."_s);
    EXPECT_TRUE(state.written.isEmpty());
    EXPECT_TRUE(state.spoken.isEmpty());
    EXPECT_EQ(state.applier.apply(u"a gif"_s, QString(EngineIdentifier::tindrel)).outputText(), u"a jif"_s);
    EXPECT_EQ(PronunciationOverride::loadAll(state.store), state.overrides);
}

TEST(PronunciationOverrideEditor, EditingKeepsSwitchAndMovesToTheEnd)
{
    FakeEditorState state;
    PronunciationOverrideEditor editor(state);
    state.overrides = {rule(u"a"_s, u"b"_s, false), rule(u"c"_s, u"d"_s)};
    const auto edited = state.overrides[0];
    editor.beginEditingPronunciationOverride(edited);
    EXPECT_EQ(state.status, u"Editing pronunciation override for a."_s);
    EXPECT_EQ(state.editingID, edited.id);
    state.spoken = u"bee"_s;
    editor.savePronunciationOverride();
    ASSERT_EQ(state.overrides.size(), 2u);
    EXPECT_EQ(state.overrides[1].id, edited.id);
    EXPECT_EQ(state.overrides[1].spokenSubstitution, u"bee"_s);
    EXPECT_FALSE(state.overrides[1].isEnabled);
    EXPECT_EQ(state.status, u"Updated the pronunciation override."_s);
    EXPECT_FALSE(state.editingID);
}

TEST(PronunciationOverrideEditor, RemovingAndSwitching)
{
    FakeEditorState state;
    PronunciationOverrideEditor editor(state);
    state.overrides = {rule(u"a"_s, u"b"_s), rule(u"c"_s, u"d"_s)};
    const auto first = state.overrides[0], second = state.overrides[1];

    // Deleting another override while editing keeps the editor.
    editor.beginEditingPronunciationOverride(first);
    editor.removePronunciationOverride(second.id);
    EXPECT_EQ(state.editingID, first.id);
    EXPECT_EQ(state.written, u"a"_s);
    EXPECT_EQ(state.status, u"Removed the pronunciation override."_s);

    // Deleting the one being edited empties the editor, then reports.
    editor.removePronunciationOverride(first.id);
    EXPECT_FALSE(state.editingID);
    EXPECT_TRUE(state.written.isEmpty());
    EXPECT_EQ(state.status, u"Removed the pronunciation override."_s);
    EXPECT_TRUE(state.overrides.empty());

    // Switching off reaches the applier at once and survives a restart; the status is untouched.
    state.overrides = {rule(u"GIF"_s, u"jif"_s)};
    state.status = u"kept"_s;
    editor.setPronunciationOverride(state.overrides[0].id, false);
    EXPECT_EQ(state.applier.apply(u"GIF"_s, QString(EngineIdentifier::tindrel)).outputText(), u"GIF"_s);
    EXPECT_FALSE(PronunciationOverride::loadAll(state.store).front().isEnabled);
    EXPECT_EQ(state.status, u"kept"_s);

    // Choosing another engine keeps the status line and clears the fields.
    state.written = u"w"_s;
    editor.selectPronunciationEditorBackend(u"other"_s);
    EXPECT_EQ(state.backendID, u"other"_s);
    EXPECT_TRUE(state.written.isEmpty());
    EXPECT_EQ(state.status, u"kept"_s);
    editor.resetPronunciationEditor(true);
    EXPECT_TRUE(state.status.isEmpty());
    EXPECT_EQ(displayText(PronunciationPreviewOperationState::inProgress),
              u"Playing pronunciation preview..."_s);
}

} // namespace
