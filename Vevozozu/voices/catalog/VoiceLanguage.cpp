/*
 * Works on plain language codes: reduces a code to its primary part, finds the name or badge to
 * show for it, and saves or restores the chosen codes for each engine. Both displayNameForCode and
 * VoiceLanguageIndicator::forCode build on primaryCode, and the indicator takes its text from
 * displayNameForCode. The code and language tables are function-local statics, built on first use
 * and shared afterwards by reference or lookup. Remembered selections are kept in the preference
 * store under one key per engine.
 */
#include "Vevozozu/voices/catalog/VoiceLanguage.h"

#include "platform/preferences/PreferenceStore.h"

#include <QStringList>
#include <algorithm>

namespace vz {

QString rawValue(VoiceGender gender)
{
    switch (gender) {
    case VoiceGender::female:
        return QStringLiteral("female");
    case VoiceGender::male:
        return QStringLiteral("male");
    case VoiceGender::unspecified:
        return QStringLiteral("unspecified");
    }
    // Reached only by a value outside the three enumerators; the result is then a null string.
    return {};
}

std::optional<VoiceGender> voiceGenderFromRawValue(const QString& raw)
{
    // Searching through rawValue keeps both directions in step. The match is exact, so "Female"
    // gives nothing.
    for (VoiceGender gender : {VoiceGender::female, VoiceGender::male, VoiceGender::unspecified})
        if (rawValue(gender) == raw)
            return gender;
    return std::nullopt;
}

const LanguageCodeSet& VoiceLanguage::supportedPrimaryCodes()
{
    static const LanguageCodeSet codes{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                                       QStringLiteral("it"), QStringLiteral("pt")};
    return codes;
}

const LanguageCodeSet& VoiceLanguage::englishCodes()
{
    static const LanguageCodeSet codes{QStringLiteral("en"), QStringLiteral("en-US"),
                                       QStringLiteral("en-GB")};
    return codes;
}

const LanguageCodeSet& VoiceLanguage::englishAccentCodes()
{
    static const LanguageCodeSet codes{QStringLiteral("en-US"), QStringLiteral("en-GB")};
    return codes;
}

const QList<VoiceLanguage>& VoiceLanguage::supportedLanguages()
{
    // A separate list from the one in supportedPrimaryCodes and from the table in knownLanguage; a
    // language added here has to be added there too for its badge and name to work.
    static const QList<VoiceLanguage> languages{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese (Brazil)")},
    };
    return languages;
}

const QList<VoiceLanguage>& VoiceLanguage::englishVariants()
{
    static const QList<VoiceLanguage> languages{
        {QStringLiteral("en"), QStringLiteral("English (all)")},
        {QStringLiteral("en-US"), QStringLiteral("English (US)")},
        {QStringLiteral("en-GB"), QStringLiteral("English (UK)")},
    };
    return languages;
}

QString VoiceLanguage::primaryCode(const QString& code)
{
    // At most two parts: only the text before the first "-" can become the primary code.
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    // "en-US" splits into "en" and "US" and gives "en"; "-US" has an empty first part and gives
    // "US"; "-" has two empty parts and falls through to the code itself, as does an empty code.
    const QStringList parts = dash < 0 ? QStringList{code} : QStringList{code.left(dash), code.mid(dash + 1)};
    for (const QString& part : parts)
        if (!part.isEmpty())
            return part;
    return code;
}

std::optional<VoiceLanguage> VoiceLanguage::knownLanguage(const QString& primaryCode)
{
    // Wider than the supported set: "hi", "ja" and "zh" get a name here although forCode gives
    // them no indicator.
    static const QList<VoiceLanguage> table{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("hi"), QStringLiteral("Hindi")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese (Brazil)")},
        {QStringLiteral("zh"), QStringLiteral("Chinese (Mandarin)")},
    };
    for (const auto& language : table)
        if (language.code == primaryCode)
            return language;
    return std::nullopt;
}

QString VoiceLanguage::displayNameForCode(const QString& code)
{
    // The two accents are tested before the code is reduced, since both have the primary code "en"
    // and would otherwise read just "English". "en-AU" does take that path and shows "English".
    if (code == QLatin1String("en-US"))
        return QStringLiteral("English (US)");
    if (code == QLatin1String("en-GB"))
        return QStringLiteral("English (UK)");
    if (const auto known = knownLanguage(primaryCode(code)))
        return known->displayName;
    return code;
}

QString VoiceLanguage::selectionKey(const QString& backendID)
{
    return QStringLiteral("voicePickerLanguages.") + backendID;
}

std::optional<LanguageCodeSet> VoiceLanguage::rememberedSelection(const QString& backendID,
                                                                  const PreferenceStore& defaults)
{
    // A list holding anything but strings is not a string list to the store, so it reads as absent.
    const auto stored = defaults.stringListValue(selectionKey(backendID));
    if (!stored)
        return std::nullopt;
    // Codes are not checked against the supported ones, so a stored "xx" comes back as it is. Only
    // empty strings are dropped, and repeats collapse in the set.
    LanguageCodeSet codes;
    for (const QString& code : *stored)
        if (!code.isEmpty())
            codes.insert(code);
    // A selection saved as empty therefore reads back the same as one never saved, and callers
    // cannot tell the two apart.
    if (codes.isEmpty())
        return std::nullopt;
    return codes;
}

void VoiceLanguage::rememberSelection(const LanguageCodeSet& codes, const QString& backendID,
                                      PreferenceStore& defaults)
{
    // Set order is not fixed, so the codes are sorted to give the same stored list for the same
    // selection.
    QStringList sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end());
    defaults.setStringList(selectionKey(backendID), sorted);
}

std::optional<VoiceLanguageIndicator> VoiceLanguageIndicator::forCode(const QString& code)
{
    const QString primary = VoiceLanguage::primaryCode(code);
    if (!VoiceLanguage::supportedPrimaryCodes().contains(primary))
        return std::nullopt;
    QString badge;
    // The full code decides the accent badges, the primary code the rest: "pt-BR" gives the badge
    // "PT" with the text "Portuguese (Brazil)", while "ja" has already been turned away above.
    if (code == QLatin1String("en-US"))
        badge = QStringLiteral("US");
    else if (code == QLatin1String("en-GB"))
        badge = QStringLiteral("UK");
    else
        badge = primary.toUpper();
    return VoiceLanguageIndicator{badge, VoiceLanguage::displayNameForCode(code)};
}

} // namespace vz
