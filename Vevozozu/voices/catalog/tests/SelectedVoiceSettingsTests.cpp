/*
 * Checks the selection of a voice engine and its voice against a preference store held in memory.
 * The static rules voiceFor and backendFor are tried directly, while the other tests build a
 * settings object through Owner, which supplies the store, the offered engines and a callback
 * listing the voices of an engine. Values put in the store before make() are what the selection
 * starts from. Later calls are judged both by the signals they emit and by the keys they leave in
 * the store.
 */
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vz;

namespace selected_voice_settings_test {

// The engine expected wherever a stored engine cannot be used, and the one a fresh store starts
// with.
const QString kokoro(EngineIdentifier::tindrel);
const QString other = QStringLiteral("other_engine");

// Holds what a selection reads from. The callback made in make() captures this Owner, so the Owner
// must outlive every selection it builds.
struct Owner {
    std::shared_ptr<InMemoryPreferenceStore> store = std::make_shared<InMemoryPreferenceStore>();
    QList<BackendDefinition> offered = {BackendDefinition{kokoro}, BackendDefinition{other}};
    // The default voice af_sarah is deliberately second, so a result of af_sarah cannot be
    // confused with falling back to the first entry, zf_first.
    QStringList kokoroVoices = {QStringLiteral("zf_first"), QStringLiteral("af_sarah"),
                                QStringLiteral("bf_emma")};
    std::unique_ptr<SelectedVoiceSettings> make()
    {
        // The same store fills both places in Stores, so a test can seed and inspect all keys
        // through the one pointer.
        return std::make_unique<SelectedVoiceSettings>(
            SelectedVoiceSettings::Stores{store, store}, offered, [this](const QString& backendID) {
                return backendID == kokoro ? kokoroVoices
                                           : QStringList{QStringLiteral("o1"), QStringLiteral("o2")};
            });
    }
};

// The voice the rule gives for a wish: listed wish, stored voice, default voice, first, none.
TEST(SelectedVoiceSettingsTest, TheVoiceForAWish)
{
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QString wish;
        QStringList listed;
        QString expected;
    };
    const QStringList listed = {QStringLiteral("zf_first"), QStringLiteral("af_sarah"),
                                QStringLiteral("bf_emma")};
    const Case cases[] = {
        {"listed wish", QStringLiteral("bf_emma"), QStringLiteral("zf_first"), listed,
         QStringLiteral("zf_first")},
        {"unlisted wish takes the stored", QStringLiteral("bf_emma"), QStringLiteral("gone"), listed,
         QStringLiteral("bf_emma")},
        {"no wish, stored gone: default", QStringLiteral("gone"), QString(), listed,
         QStringLiteral("af_sarah")},
        {"no default listed: first",
         std::nullopt,
         QString(),
         {QStringLiteral("b"), QStringLiteral("c")},
         QStringLiteral("b")},
        {"nothing listed", QStringLiteral("bf_emma"), QStringLiteral("bf_emma"), {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryPreferenceStore store;
        // Without a stored value the key stays absent, which is a different input from a stored
        // voice that is no longer listed.
        if (c.stored)
            store.setString(SelectedVoiceSettings::voiceKeyPrefix + kokoro, *c.stored);
        EXPECT_EQ(SelectedVoiceSettings::voiceFor(store, kokoro, c.wish, c.listed), c.expected);
    }
    // With no engines offered there is nothing to match "stale" against, and the rule still names
    // an engine rather than returning an empty string.
    EXPECT_EQ(SelectedVoiceSettings::backendFor(QStringLiteral("stale"), {}), kokoro);
}

TEST(SelectedVoiceSettingsTest, StartsFromTheStoreAndWritesAReplacedVoiceBackOnce)
{
    Owner owner;
    // Both stored values are unusable: "stale" is not an offered engine and "gone" is not a listed
    // voice. The engine becomes kokoro, and its voice falls to the default af_sarah, which then
    // replaces "gone" under the voice key.
    owner.store->setString(SelectedVoiceSettings::backendKey, QStringLiteral("stale"));
    owner.store->setString(SelectedVoiceSettings::voiceKeyPrefix + kokoro, QStringLiteral("gone"));
    const auto selection = owner.make();
    EXPECT_EQ(selection->backendID(), kokoro);
    EXPECT_EQ(selection->voiceID(), QStringLiteral("af_sarah"));
    EXPECT_EQ(owner.store->stringValue(SelectedVoiceSettings::voiceKeyPrefix + kokoro),
              QStringLiteral("af_sarah"));
    // A missing stored voice stays missing: only a stale one is replaced.
    Owner fresh;
    EXPECT_EQ(fresh.make()->voiceID(), QStringLiteral("af_sarah"));
    EXPECT_FALSE(fresh.store->stringValue(SelectedVoiceSettings::voiceKeyPrefix + kokoro));
}

// Each write stores what it changes and tells it once; a choice is told even when nothing changed.
TEST(SelectedVoiceSettingsTest, WritesStoreAndSignalWhatChanged)
{
    Owner owner;
    const auto selection = owner.make();
    // The spies are attached after make(), so the counts below cover only the calls made in this
    // test.
    QSignalSpy backends(selection.get(), &SelectedVoiceSettings::backendChanged);
    QSignalSpy voices(selection.get(), &SelectedVoiceSettings::voiceChanged);
    QList<SelectedVoiceChoice> choices;
    QObject::connect(selection.get(), &SelectedVoiceSettings::chosen,
                     [&](const SelectedVoiceChoice& choice) { choices.append(choice); });

    // This repeats the current selection, so voiceChanged stays silent while chosen still fires,
    // with equal old and new halves.
    selection->choose(kokoro, QStringLiteral("af_sarah"));
    EXPECT_EQ(voices.count(), 0);
    // An assertion that stops the test, because last() on an empty list is not allowed.
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices.last(),
              (SelectedVoiceChoice{kokoro, QStringLiteral("af_sarah"), kokoro, QStringLiteral("af_sarah")}));

    // Engine and voice change together, yet each signal fires once. The choice carries the
    // previous engine and voice first, then the new pair: kokoro with af_sarah, then other_engine
    // with o2.
    selection->choose(other, QStringLiteral("o2"));
    EXPECT_EQ(backends.count(), 1);
    EXPECT_EQ(voices.count(), 1);
    // The voice is the second argument of voiceChanged, hence index 1.
    EXPECT_EQ(voices.last().at(1).toString(), QStringLiteral("o2"));
    EXPECT_EQ(choices.last(),
              (SelectedVoiceChoice{kokoro, QStringLiteral("af_sarah"), other, QStringLiteral("o2")}));
    EXPECT_EQ(owner.store->stringValue(SelectedVoiceSettings::backendKey), other);
    EXPECT_EQ(owner.store->stringValue(SelectedVoiceSettings::voiceKeyPrefix + other), QStringLiteral("o2"));

    // Another engine's voice is stored without touching the selection; writes are no choices.
    selection->setVoice(kokoro, QStringLiteral("bf_emma"));
    EXPECT_EQ(selection->voiceID(), QStringLiteral("o2"));
    EXPECT_EQ(owner.store->stringValue(SelectedVoiceSettings::voiceKeyPrefix + kokoro),
              QStringLiteral("bf_emma"));
    // Returns to kokoro with a wished voice. That is the second engine change, so the spy reads 2,
    // while the list of choices stays at the two made through choose().
    selection->selectBackend(kokoro, QStringLiteral("bf_emma"));
    EXPECT_EQ(selection->backendID(), kokoro);
    EXPECT_EQ(selection->voiceID(), QStringLiteral("bf_emma"));
    EXPECT_EQ(choices.size(), 2);
    EXPECT_EQ(backends.count(), 2);
}

} // namespace selected_voice_settings_test
