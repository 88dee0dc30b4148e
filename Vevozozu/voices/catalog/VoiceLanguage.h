#pragma once
// Language codes and genders of voices: the fixed vocabulary of codes and names, the name shown for a
// code, the badge of the selected voice, and the per-engine memory of the picker's language filter.
// Every comparison is exact and case-sensitive ("en-us" is not "en-US").

#include "Vevozozu/runtime-lifecycle/KokoroVoiceCatalog.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace vz {

class PreferenceStore;

// The catalogue's gender is the voices' gender.
using VoiceGender = KokoroVoiceDescriptor::Gender;
QString rawValue(VoiceGender gender);
std::optional<VoiceGender> voiceGenderFromRawValue(const QString& raw);

using LanguageCodeSet = QSet<QString>;

struct VoiceLanguage {
    QString code;
    QString displayName;
    bool operator==(const VoiceLanguage&) const = default;

    // The languages the engine can read: en, es, fr, it, pt.
    static const LanguageCodeSet& supportedPrimaryCodes();
    static const LanguageCodeSet& englishCodes();       // en, en-US, en-GB
    static const LanguageCodeSet& englishAccentCodes(); // en-US, en-GB
    // The filter's languages, in menu order.
    static const QList<VoiceLanguage>& supportedLanguages();
    // Replace "en" in the filter when an engine has both English accents.
    static const QList<VoiceLanguage>& englishVariants();

    // The code before the first "-" (empty parts skipped); the code itself when nothing remains.
    static QString primaryCode(const QString& code);
    static std::optional<VoiceLanguage> knownLanguage(const QString& primaryCode);
    // "English (US)", "English (UK)", else the name of the primary code, else the code unchanged.
    static QString displayNameForCode(const QString& code);

    static QString selectionKey(const QString& backendID);
    // Nothing for a missing value, one that is not a list of strings, or one with no non-empty code.
    static std::optional<LanguageCodeSet> rememberedSelection(const QString& backendID,
                                                              const PreferenceStore& defaults);
    // Stored sorted; an empty set stores an empty list.
    static void rememberSelection(const LanguageCodeSet& codes, const QString& backendID,
                                  PreferenceStore& defaults);
};

struct VoiceLanguageIndicator {
    QString badge;
    QString accessibilityText;
    bool operator==(const VoiceLanguageIndicator&) const = default;

    // "US" for en-US, "UK" for en-GB, else the primary code upper-cased; nothing for a code whose
    // primary code is not a supported one.
    static std::optional<VoiceLanguageIndicator> forCode(const QString& code);
};

} // namespace vz
