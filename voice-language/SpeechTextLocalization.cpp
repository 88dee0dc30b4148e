/*
 * Supplies the words and phrase patterns for speaking numbers, dates and times in English,
 * Spanish, French, Italian and Portuguese. Each language has one word set, filled by its builder
 * on first use and then shared read-only by the objects its factory returns. A language code is
 * cut to its primary subtag to pick the set, with English as the fallback. Accessors hand out the
 * tables as they are, while the phrase methods join them with numbers spelled by
 * VoiceNumberSpeller and branch on the style for word order. A new language therefore needs a
 * style, a builder, a factory, an entry in both code checks and a case in each switch.
 */
#include "voice-language/SpeechTextLocalization.h"

#include "voice-language/PrimaryLanguageSubtag.h"
#include "voice-language/VoiceNumberSpeller.h"

#include <array>
#include <limits>
#include <optional>

namespace vz {

using namespace Qt::StringLiterals;

// Chooses the phrase pattern in the ordinal, year, clock and date methods, while the words come
// from the set. Languages may share a pattern: Spanish and Portuguese do for dates, Italian and
// Portuguese for clock times.
enum class LocalizationStyle { English, Spanish, French, Italian, Portuguese };

// The complete word set of one language. It is changed only while its builder runs; afterwards it
// is reached through a pointer to const, which is what lets many objects share it without copying.
struct SpeechTextLocalization::Data {
    // Set by makeSet rather than by the builders, so it must be paired there with the matching
    // builder.
    LocalizationStyle style = LocalizationStyle::English;
    // Passed to VoiceNumberSpeller with each number, so it has to name the same language as the
    // words around it.
    QString localeIdentifier;
    QString decimalSeparatorWord;
    QString negativeWord;
    QString andWord;
    QString percentWord;
    // Like the other word pairs here, this holds the singular first and the plural second.
    WordPair degreeWords;
    QString rangeConnector;
    QString dimensionConnector;
    QString chapterLabel;
    // Keyed by the English word in every language, with one form per entry: "billion" finds
    // "milliard" in the French set.
    QHash<QString, QString> magnitudeWords;
    // Keyed by the currency symbol. Each entry holds the pair for the main unit, then the pair for
    // its subunit, such as dollar and dollars, then cent and cents.
    QHash<QString, CurrencyWords> currencyWords;
    // Keyed by lower-case spellings, both the short ones and the aliases that withUnitAliases
    // adds.
    QHash<QString, WordPair> unitWords;
    // Keyed by the denominator. Every set covers 2 to 10 and the English one also has 16, so a
    // lookup can miss and the caller must be ready for that.
    QHash<qint64, WordPair> fractionDenominators;
    // Twelve names with January first, because monthName uses the month number less one as the
    // index.
    QStringList monthNames;
};

namespace {

using Data = SpeechTextLocalization::Data;

// The words of each unit under every spelling the normaliser finds for it: a language names its
// words once per unit, by the unit's short spelling.
QHash<QString, SpeechTextLocalization::WordPair>
withUnitAliases(QHash<QString, SpeechTextLocalization::WordPair> units)
{
    // Each row gives an alias and then the short spelling whose words it takes. The short
    // spellings are never aliases themselves, so the order of the rows does not matter.
    static const std::pair<const char16_t*, const char16_t*> aliases[] = {
        {u"lbs", u"lb"},   {u"inch", u"in"},        {u"inches", u"in"},      {u"foot", u"ft"},
        {u"feet", u"ft"},  {u"seconds", u"second"}, {u"minutes", u"minute"}, {u"hours", u"hour"},
        {u"days", u"day"}, {u"weeks", u"week"},     {u"months", u"month"},   {u"years", u"year"}};
    // A short spelling absent from the table would yield a default-constructed pair, and the alias
    // would be stored with empty words. Every builder must therefore define lb, in, ft and the
    // time units from second to year. For example, "feet" receives the pair stored under "ft".
    for (const auto& [alias, unit] : aliases)
        units.insert(QString::fromUtf16(alias), units.value(QString::fromUtf16(unit)));
    return units;
}

// Fills the given set in place and returns the same pointer, as the other builders do. It leaves
// the style alone, and makeSet ignores the returned pointer.
Data* buildEnglish(Data* d)
{
    d->localeIdentifier = u"en_US"_s;
    d->decimalSeparatorWord = u"point"_s;
    d->negativeWord = u"negative"_s;
    d->andWord = u"and"_s;
    d->percentWord = u"percent"_s;
    d->degreeWords = {u"degree"_s, u"degrees"_s};
    d->rangeConnector = u"to"_s;
    d->dimensionConnector = u"by"_s;
    d->chapterLabel = u"Chapter"_s;
    // English maps each magnitude to itself, so that callers can do the same lookup in every
    // language.
    d->magnitudeWords = {
        {u"billion"_s, u"billion"_s}, {u"million"_s, u"million"_s}, {u"thousand"_s, u"thousand"_s}};
    // Yen and sen do not change in the plural, but both slots are still filled so that either form
    // can be taken without a special case.
    d->currencyWords = {{u"$"_s, {{u"dollar"_s, u"dollars"_s}, {u"cent"_s, u"cents"_s}}},
                        {u"€"_s, {{u"euro"_s, u"euros"_s}, {u"cent"_s, u"cents"_s}}},
                        {u"£"_s, {{u"pound"_s, u"pounds"_s}, {u"penny"_s, u"pence"_s}}},
                        {u"¥"_s, {{u"yen"_s, u"yen"_s}, {u"sen"_s, u"sen"_s}}}};
    // A pair holds complete phrases, not stems: for mph the plural falls inside the phrase, "miles
    // per hour", and could not be made by adding an ending.
    d->unitWords = withUnitAliases({{u"gb"_s, {u"gigabyte"_s, u"gigabytes"_s}},
                                    {u"mb"_s, {u"megabyte"_s, u"megabytes"_s}},
                                    {u"khz"_s, {u"kilohertz"_s, u"kilohertz"_s}},
                                    {u"hz"_s, {u"hertz"_s, u"hertz"_s}},
                                    {u"lb"_s, {u"pound"_s, u"pounds"_s}},
                                    {u"oz"_s, {u"ounce"_s, u"ounces"_s}},
                                    {u"in"_s, {u"inch"_s, u"inches"_s}},
                                    {u"ft"_s, {u"foot"_s, u"feet"_s}},
                                    {u"cm"_s, {u"centimeter"_s, u"centimeters"_s}},
                                    {u"mm"_s, {u"millimeter"_s, u"millimeters"_s}},
                                    {u"km"_s, {u"kilometer"_s, u"kilometers"_s}},
                                    {u"kg"_s, {u"kilogram"_s, u"kilograms"_s}},
                                    {u"mg"_s, {u"milligram"_s, u"milligrams"_s}},
                                    {u"ml"_s, {u"milliliter"_s, u"milliliters"_s}},
                                    {u"mph"_s, {u"mile per hour"_s, u"miles per hour"_s}},
                                    {u"second"_s, {u"second"_s, u"seconds"_s}},
                                    {u"minute"_s, {u"minute"_s, u"minutes"_s}},
                                    {u"hour"_s, {u"hour"_s, u"hours"_s}},
                                    {u"day"_s, {u"day"_s, u"days"_s}},
                                    {u"week"_s, {u"week"_s, u"weeks"_s}},
                                    {u"month"_s, {u"month"_s, u"months"_s}},
                                    {u"year"_s, {u"year"_s, u"years"_s}}});
    // Halves and quarters are irregular or differ from the ordinals, so the words are listed here
    // instead of being derived from englishOrdinal.
    d->fractionDenominators = {{2, {u"half"_s, u"halves"_s}},      {3, {u"third"_s, u"thirds"_s}},
                               {4, {u"quarter"_s, u"quarters"_s}}, {5, {u"fifth"_s, u"fifths"_s}},
                               {6, {u"sixth"_s, u"sixths"_s}},     {7, {u"seventh"_s, u"sevenths"_s}},
                               {8, {u"eighth"_s, u"eighths"_s}},   {9, {u"ninth"_s, u"ninths"_s}},
                               {10, {u"tenth"_s, u"tenths"_s}},    {16, {u"sixteenth"_s, u"sixteenths"_s}}};
    d->monthNames = {u"January"_s, u"February"_s, u"March"_s,     u"April"_s,   u"May"_s,      u"June"_s,
                     u"July"_s,    u"August"_s,   u"September"_s, u"October"_s, u"November"_s, u"December"_s};
    return d;
}

Data* buildSpanish(Data* d)
{
    d->localeIdentifier = u"es_ES"_s;
    d->decimalSeparatorWord = u"coma"_s;
    d->negativeWord = u"menos"_s;
    d->andWord = u"y"_s;
    d->percentWord = u"por ciento"_s;
    d->degreeWords = {u"grado"_s, u"grados"_s};
    d->rangeConnector = u"a"_s;
    d->dimensionConnector = u"por"_s;
    d->chapterLabel = u"Capítulo"_s;
    // The Spanish "billón" is a million millions, so the English billion, a thousand millions, has
    // to become "mil millones".
    d->magnitudeWords = {
        {u"billion"_s, u"mil millones"_s}, {u"million"_s, u"millón"_s}, {u"thousand"_s, u"mil"_s}};
    // The subunit word depends on the currency: "centavo" for the dollar but "céntimo" for the
    // euro. This is why subunits are stored per symbol and not once per language.
    d->currencyWords = {{u"$"_s, {{u"dólar"_s, u"dólares"_s}, {u"centavo"_s, u"centavos"_s}}},
                        {u"€"_s, {{u"euro"_s, u"euros"_s}, {u"céntimo"_s, u"céntimos"_s}}},
                        {u"£"_s, {{u"libra"_s, u"libras"_s}, {u"penique"_s, u"peniques"_s}}},
                        {u"¥"_s, {{u"yen"_s, u"yenes"_s}, {u"sen"_s, u"sen"_s}}}};
    // Only the short spellings are listed. The aliases are added by the call, so "lbs" also gives
    // "libra" and "libras".
    d->unitWords = withUnitAliases({{u"gb"_s, {u"gigabyte"_s, u"gigabytes"_s}},
                                    {u"mb"_s, {u"megabyte"_s, u"megabytes"_s}},
                                    {u"khz"_s, {u"kilohercio"_s, u"kilohercios"_s}},
                                    {u"hz"_s, {u"hercio"_s, u"hercios"_s}},
                                    {u"lb"_s, {u"libra"_s, u"libras"_s}},
                                    {u"oz"_s, {u"onza"_s, u"onzas"_s}},
                                    {u"in"_s, {u"pulgada"_s, u"pulgadas"_s}},
                                    {u"ft"_s, {u"pie"_s, u"pies"_s}},
                                    {u"cm"_s, {u"centímetro"_s, u"centímetros"_s}},
                                    {u"mm"_s, {u"milímetro"_s, u"milímetros"_s}},
                                    {u"km"_s, {u"kilómetro"_s, u"kilómetros"_s}},
                                    {u"kg"_s, {u"kilogramo"_s, u"kilogramos"_s}},
                                    {u"mg"_s, {u"miligramo"_s, u"miligramos"_s}},
                                    {u"ml"_s, {u"mililitro"_s, u"mililitros"_s}},
                                    {u"mph"_s, {u"milla por hora"_s, u"millas por hora"_s}},
                                    {u"second"_s, {u"segundo"_s, u"segundos"_s}},
                                    {u"minute"_s, {u"minuto"_s, u"minutos"_s}},
                                    {u"hour"_s, {u"hora"_s, u"horas"_s}},
                                    {u"day"_s, {u"día"_s, u"días"_s}},
                                    {u"week"_s, {u"semana"_s, u"semanas"_s}},
                                    {u"month"_s, {u"mes"_s, u"meses"_s}},
                                    {u"year"_s, {u"año"_s, u"años"_s}}});
    // Half and third have words of their own, "mitad" and "tercio", which differ from the ordinals
    // "segundo" and "tercero".
    d->fractionDenominators = {{2, {u"mitad"_s, u"mitades"_s}},  {3, {u"tercio"_s, u"tercios"_s}},
                               {4, {u"cuarto"_s, u"cuartos"_s}}, {5, {u"quinto"_s, u"quintos"_s}},
                               {6, {u"sexto"_s, u"sextos"_s}},   {7, {u"séptimo"_s, u"séptimos"_s}},
                               {8, {u"octavo"_s, u"octavos"_s}}, {9, {u"noveno"_s, u"novenos"_s}},
                               {10, {u"décimo"_s, u"décimos"_s}}};
    d->monthNames = {u"enero"_s, u"febrero"_s, u"marzo"_s,      u"abril"_s,   u"mayo"_s,      u"junio"_s,
                     u"julio"_s, u"agosto"_s,  u"septiembre"_s, u"octubre"_s, u"noviembre"_s, u"diciembre"_s};
    return d;
}

Data* buildFrench(Data* d)
{
    d->localeIdentifier = u"fr_FR"_s;
    d->decimalSeparatorWord = u"virgule"_s;
    d->negativeWord = u"moins"_s;
    d->andWord = u"et"_s;
    d->percentWord = u"pour cent"_s;
    d->degreeWords = {u"degré"_s, u"degrés"_s};
    d->rangeConnector = u"à"_s;
    d->dimensionConnector = u"par"_s;
    d->chapterLabel = u"Chapitre"_s;
    // French uses the long scale, where "billion" means a million millions, so the key "billion"
    // must not map to the French word spelled the same way.
    d->magnitudeWords = {
        {u"billion"_s, u"milliard"_s}, {u"million"_s, u"million"_s}, {u"thousand"_s, u"mille"_s}};
    d->currencyWords = {{u"$"_s, {{u"dollar"_s, u"dollars"_s}, {u"cent"_s, u"cents"_s}}},
                        {u"€"_s, {{u"euro"_s, u"euros"_s}, {u"centime"_s, u"centimes"_s}}},
                        {u"£"_s, {{u"livre"_s, u"livres"_s}, {u"penny"_s, u"pence"_s}}},
                        {u"¥"_s, {{u"yen"_s, u"yens"_s}, {u"sen"_s, u"sen"_s}}}};
    // In "miles à l'heure" only the first word takes the plural, which again needs both phrases
    // written out. "Mois" is the same in both numbers and fills both slots.
    d->unitWords = withUnitAliases({{u"gb"_s, {u"gigaoctet"_s, u"gigaoctets"_s}},
                                    {u"mb"_s, {u"mégaoctet"_s, u"mégaoctets"_s}},
                                    {u"khz"_s, {u"kilohertz"_s, u"kilohertz"_s}},
                                    {u"hz"_s, {u"hertz"_s, u"hertz"_s}},
                                    {u"lb"_s, {u"livre"_s, u"livres"_s}},
                                    {u"oz"_s, {u"once"_s, u"onces"_s}},
                                    {u"in"_s, {u"pouce"_s, u"pouces"_s}},
                                    {u"ft"_s, {u"pied"_s, u"pieds"_s}},
                                    {u"cm"_s, {u"centimètre"_s, u"centimètres"_s}},
                                    {u"mm"_s, {u"millimètre"_s, u"millimètres"_s}},
                                    {u"km"_s, {u"kilomètre"_s, u"kilomètres"_s}},
                                    {u"kg"_s, {u"kilogramme"_s, u"kilogrammes"_s}},
                                    {u"mg"_s, {u"milligramme"_s, u"milligrammes"_s}},
                                    {u"ml"_s, {u"millilitre"_s, u"millilitres"_s}},
                                    {u"mph"_s, {u"mile à l'heure"_s, u"miles à l'heure"_s}},
                                    {u"second"_s, {u"seconde"_s, u"secondes"_s}},
                                    {u"minute"_s, {u"minute"_s, u"minutes"_s}},
                                    {u"hour"_s, {u"heure"_s, u"heures"_s}},
                                    {u"day"_s, {u"jour"_s, u"jours"_s}},
                                    {u"week"_s, {u"semaine"_s, u"semaines"_s}},
                                    {u"month"_s, {u"mois"_s, u"mois"_s}},
                                    {u"year"_s, {u"an"_s, u"ans"_s}}});
    // "Tiers" already ends in s and does not change, so its two forms are equal on purpose.
    d->fractionDenominators = {{2, {u"demi"_s, u"demis"_s}},         {3, {u"tiers"_s, u"tiers"_s}},
                               {4, {u"quart"_s, u"quarts"_s}},       {5, {u"cinquième"_s, u"cinquièmes"_s}},
                               {6, {u"sixième"_s, u"sixièmes"_s}},   {7, {u"septième"_s, u"septièmes"_s}},
                               {8, {u"huitième"_s, u"huitièmes"_s}}, {9, {u"neuvième"_s, u"neuvièmes"_s}},
                               {10, {u"dixième"_s, u"dixièmes"_s}}};
    d->monthNames = {u"janvier"_s, u"février"_s, u"mars"_s,      u"avril"_s,   u"mai"_s,      u"juin"_s,
                     u"juillet"_s, u"août"_s,    u"septembre"_s, u"octobre"_s, u"novembre"_s, u"décembre"_s};
    return d;
}

Data* buildItalian(Data* d)
{
    d->localeIdentifier = u"it_IT"_s;
    d->decimalSeparatorWord = u"virgola"_s;
    d->negativeWord = u"meno"_s;
    d->andWord = u"e"_s;
    d->percentWord = u"per cento"_s;
    d->degreeWords = {u"grado"_s, u"gradi"_s};
    d->rangeConnector = u"a"_s;
    d->dimensionConnector = u"per"_s;
    d->chapterLabel = u"Capitolo"_s;
    // As in French, the thousand millions have a word of their own, "miliardo".
    d->magnitudeWords = {
        {u"billion"_s, u"miliardo"_s}, {u"million"_s, u"milione"_s}, {u"thousand"_s, u"mille"_s}};
    // Italian leaves "euro" unchanged in the plural, unlike the Spanish, French and Portuguese
    // sets, so the repeated word is no slip.
    d->currencyWords = {{u"$"_s, {{u"dollaro"_s, u"dollari"_s}, {u"centesimo"_s, u"centesimi"_s}}},
                        {u"€"_s, {{u"euro"_s, u"euro"_s}, {u"centesimo"_s, u"centesimi"_s}}},
                        {u"£"_s, {{u"sterlina"_s, u"sterline"_s}, {u"penny"_s, u"pence"_s}}},
                        {u"¥"_s, {{u"yen"_s, u"yen"_s}, {u"sen"_s, u"sen"_s}}}};
    // Borrowed units such as "gigabyte" stay unchanged in the Italian plural, while native ones
    // such as "libbra" and "libbre" change their ending.
    d->unitWords = withUnitAliases({{u"gb"_s, {u"gigabyte"_s, u"gigabyte"_s}},
                                    {u"mb"_s, {u"megabyte"_s, u"megabyte"_s}},
                                    {u"khz"_s, {u"chilohertz"_s, u"chilohertz"_s}},
                                    {u"hz"_s, {u"hertz"_s, u"hertz"_s}},
                                    {u"lb"_s, {u"libbra"_s, u"libbre"_s}},
                                    {u"oz"_s, {u"oncia"_s, u"once"_s}},
                                    {u"in"_s, {u"pollice"_s, u"pollici"_s}},
                                    {u"ft"_s, {u"piede"_s, u"piedi"_s}},
                                    {u"cm"_s, {u"centimetro"_s, u"centimetri"_s}},
                                    {u"mm"_s, {u"millimetro"_s, u"millimetri"_s}},
                                    {u"km"_s, {u"chilometro"_s, u"chilometri"_s}},
                                    {u"kg"_s, {u"chilogrammo"_s, u"chilogrammi"_s}},
                                    {u"mg"_s, {u"milligrammo"_s, u"milligrammi"_s}},
                                    {u"ml"_s, {u"millilitro"_s, u"millilitri"_s}},
                                    {u"mph"_s, {u"miglio orario"_s, u"miglia orarie"_s}},
                                    {u"second"_s, {u"secondo"_s, u"secondi"_s}},
                                    {u"minute"_s, {u"minuto"_s, u"minuti"_s}},
                                    {u"hour"_s, {u"ora"_s, u"ore"_s}},
                                    {u"day"_s, {u"giorno"_s, u"giorni"_s}},
                                    {u"week"_s, {u"settimana"_s, u"settimane"_s}},
                                    {u"month"_s, {u"mese"_s, u"mesi"_s}},
                                    {u"year"_s, {u"anno"_s, u"anni"_s}}});
    // "Metà" is invariable, as accented final vowels are in Italian, so both of its forms match.
    d->fractionDenominators = {
        {2, {u"metà"_s, u"metà"_s}},     {3, {u"terzo"_s, u"terzi"_s}}, {4, {u"quarto"_s, u"quarti"_s}},
        {5, {u"quinto"_s, u"quinti"_s}}, {6, {u"sesto"_s, u"sesti"_s}}, {7, {u"settimo"_s, u"settimi"_s}},
        {8, {u"ottavo"_s, u"ottavi"_s}}, {9, {u"nono"_s, u"noni"_s}},   {10, {u"decimo"_s, u"decimi"_s}}};
    d->monthNames = {u"gennaio"_s, u"febbraio"_s, u"marzo"_s,     u"aprile"_s,  u"maggio"_s,   u"giugno"_s,
                     u"luglio"_s,  u"agosto"_s,   u"settembre"_s, u"ottobre"_s, u"novembre"_s, u"dicembre"_s};
    return d;
}

Data* buildPortuguese(Data* d)
{
    // The set uses Brazilian forms. Selection looks only at the primary subtag, so "pt-PT"
    // receives this set as well as "pt-BR".
    d->localeIdentifier = u"pt_BR"_s;
    d->decimalSeparatorWord = u"vírgula"_s;
    d->negativeWord = u"menos"_s;
    d->andWord = u"e"_s;
    d->percentWord = u"por cento"_s;
    d->degreeWords = {u"grau"_s, u"graus"_s};
    d->rangeConnector = u"a"_s;
    d->dimensionConnector = u"por"_s;
    d->chapterLabel = u"Capítulo"_s;
    // Brazilian Portuguese uses the short scale, so "bilhão" is a thousand millions and one word
    // is enough, unlike in Spanish.
    d->magnitudeWords = {{u"billion"_s, u"bilhão"_s}, {u"million"_s, u"milhão"_s}, {u"thousand"_s, u"mil"_s}};
    d->currencyWords = {{u"$"_s, {{u"dólar"_s, u"dólares"_s}, {u"centavo"_s, u"centavos"_s}}},
                        {u"€"_s, {{u"euro"_s, u"euros"_s}, {u"centavo"_s, u"centavos"_s}}},
                        {u"£"_s, {{u"libra"_s, u"libras"_s}, {u"penny"_s, u"pence"_s}}},
                        {u"¥"_s, {{u"iene"_s, u"ienes"_s}, {u"sen"_s, u"sen"_s}}}};
    d->unitWords = withUnitAliases({{u"gb"_s, {u"gigabyte"_s, u"gigabytes"_s}},
                                    {u"mb"_s, {u"megabyte"_s, u"megabytes"_s}},
                                    {u"khz"_s, {u"quilo-hertz"_s, u"quilo-hertz"_s}},
                                    {u"hz"_s, {u"hertz"_s, u"hertz"_s}},
                                    {u"lb"_s, {u"libra"_s, u"libras"_s}},
                                    {u"oz"_s, {u"onça"_s, u"onças"_s}},
                                    {u"in"_s, {u"polegada"_s, u"polegadas"_s}},
                                    {u"ft"_s, {u"pé"_s, u"pés"_s}},
                                    {u"cm"_s, {u"centímetro"_s, u"centímetros"_s}},
                                    {u"mm"_s, {u"milímetro"_s, u"milímetros"_s}},
                                    {u"km"_s, {u"quilômetro"_s, u"quilômetros"_s}},
                                    {u"kg"_s, {u"quilograma"_s, u"quilogramas"_s}},
                                    {u"mg"_s, {u"miligrama"_s, u"miligramas"_s}},
                                    {u"ml"_s, {u"mililitro"_s, u"mililitros"_s}},
                                    {u"mph"_s, {u"milha por hora"_s, u"milhas por hora"_s}},
                                    {u"second"_s, {u"segundo"_s, u"segundos"_s}},
                                    {u"minute"_s, {u"minuto"_s, u"minutos"_s}},
                                    {u"hour"_s, {u"hora"_s, u"horas"_s}},
                                    {u"day"_s, {u"dia"_s, u"dias"_s}},
                                    {u"week"_s, {u"semana"_s, u"semanas"_s}},
                                    {u"month"_s, {u"mês"_s, u"meses"_s}},
                                    {u"year"_s, {u"ano"_s, u"anos"_s}}});
    d->fractionDenominators = {
        {2, {u"metade"_s, u"metades"_s}}, {3, {u"terço"_s, u"terços"_s}}, {4, {u"quarto"_s, u"quartos"_s}},
        {5, {u"quinto"_s, u"quintos"_s}}, {6, {u"sexto"_s, u"sextos"_s}}, {7, {u"sétimo"_s, u"sétimos"_s}},
        {8, {u"oitavo"_s, u"oitavos"_s}}, {9, {u"nono"_s, u"nonos"_s}},   {10, {u"décimo"_s, u"décimos"_s}}};
    d->monthNames = {u"janeiro"_s, u"fevereiro"_s, u"março"_s,    u"abril"_s,   u"maio"_s,     u"junho"_s,
                     u"julho"_s,   u"agosto"_s,    u"setembro"_s, u"outubro"_s, u"novembro"_s, u"dezembro"_s};
    return d;
}
// Builds one set and gives it away as const, so nothing can change it after this call returns. The
// builder is passed as a plain function pointer and must belong to the style given beside it.
std::shared_ptr<const Data> makeSet(LocalizationStyle style, Data* (*build)(Data*))
{
    auto d = std::make_shared<Data>();
    d->style = style;
    build(d.get());
    return d;
}

// An optional sign followed only by decimal digits, within 64 bits; nothing else.
std::optional<qint64> parseYear(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    // At most one sign is taken. A second one reaches the digit loop and is rejected there, so
    // "--5" is no year.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Rejects empty text and a sign standing alone, which would otherwise come out as 0.
    if (i == text.size())
        return std::nullopt;
    // Accumulate negatively so the most negative value parses too.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits pass. Spaces, separators and the digits of other scripts make the
        // whole text unparseable.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests for overflow before multiplying, since signed overflow is undefined. Near the
        // limit, -922337203685477580 may still take the digit 8, which gives exactly the minimum,
        // but the digit 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart in 64 bits, so "9223372036854775808" is rejected
        // while the same digits after a minus sign are accepted.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// Ordinals from 1 to 20, where the entry for n sits at index n - 1. The first nine also serve as
// the last part of compounds such as "forty-second".
const std::array<QString, 20>& englishOrdinalTable()
{
    static const std::array<QString, 20> table = {
        u"first"_s,     u"second"_s,      u"third"_s,      u"fourth"_s,     u"fifth"_s,
        u"sixth"_s,     u"seventh"_s,     u"eighth"_s,     u"ninth"_s,      u"tenth"_s,
        u"eleventh"_s,  u"twelfth"_s,     u"thirteenth"_s, u"fourteenth"_s, u"fifteenth"_s,
        u"sixteenth"_s, u"seventeenth"_s, u"eighteenth"_s, u"nineteenth"_s, u"twentieth"_s,
    };
    return table;
}

// The ordinal of a magnitude up to 2^63, so that the most negative integer has one too.
QString englishOrdinal(quint64 n, const QString& localeIdentifier)
{
    // The cast to qint64 holds only up to 2^63 - 1, so the code below must never pass 2^63 itself.
    const auto cardinal = [&](quint64 v) {
        return VoiceNumberSpeller::integerWords(qint64(v), localeIdentifier);
    };
    if (n >= 1 && n <= 20)
        return englishOrdinalTable()[n - 1];
    // Only the last two digits take the ordinal form. For 121 the remainder is 21, so the cardinal
    // of 100 is followed by the ordinal of 21. The remainder is below 100, so the recursion goes
    // one level deep.
    if (n > 99) {
        const quint64 r = n % 100;
        // n - r stays within qint64: 2^63 itself has remainder 8.
        if (r == 0)
            return cardinal(n) + u"th"_s;
        return cardinal(n - r) + u' ' + englishOrdinal(r, localeIdentifier);
    }
    // What remains is 0 or 21 to 99. For 42, t is 40 and u is 2.
    const quint64 t = n / 10 * 10;
    const quint64 u = n % 10;
    QString tens = cardinal(t);
    if (u == 0) {
        // English tens end in y, so "thirty" loses it and becomes "thirtieth". Twenty never gets
        // here, as the table covers it.
        if (tens.endsWith(u'y')) {
            tens.chop(1);
            return tens + u"ieth"_s;
        }
        // Reached for 0, whose word does not end in y and simply takes the ending.
        return tens + u"th"_s;
    }
    // The unit is 1 to 9 here, so the index stays within the table: 42 joins the word for 40 to
    // entry 1, "second".
    return tens + u'-' + englishOrdinalTable()[u - 1];
}

} // namespace

SpeechTextLocalization SpeechTextLocalization::english()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together. Later calls only hand out the same set. The other four factories work the same
    // way, so a language that is never asked for is never built.
    static const auto set = makeSet(LocalizationStyle::English, buildEnglish);
    return SpeechTextLocalization(set);
}

SpeechTextLocalization SpeechTextLocalization::spanish()
{
    static const auto set = makeSet(LocalizationStyle::Spanish, buildSpanish);
    return SpeechTextLocalization(set);
}

SpeechTextLocalization SpeechTextLocalization::french()
{
    static const auto set = makeSet(LocalizationStyle::French, buildFrench);
    return SpeechTextLocalization(set);
}

SpeechTextLocalization SpeechTextLocalization::italian()
{
    static const auto set = makeSet(LocalizationStyle::Italian, buildItalian);
    return SpeechTextLocalization(set);
}

SpeechTextLocalization SpeechTextLocalization::portuguese()
{
    static const auto set = makeSet(LocalizationStyle::Portuguese, buildPortuguese);
    return SpeechTextLocalization(set);
}

// Never fails: an empty, unknown or malformed code gives English. Callers that must tell real
// support from this fallback can ask hasLocalizedVerbalization.
SpeechTextLocalization SpeechTextLocalization::localization(QStringView languageCode)
{
    if (languageCode.isEmpty())
        return english();
    // Region and script are dropped and case is folded, so "es-MX" and "ES" both select Spanish.
    // An underscore does not separate, so "es_MX" stays whole, matches nothing below and falls
    // through to English.
    const QString subtag = primaryLanguageSubtag(languageCode);
    if (subtag == u"es")
        return spanish();
    if (subtag == u"fr")
        return french();
    if (subtag == u"it")
        return italian();
    if (subtag == u"pt")
        return portuguese();
    return english();
}

// False for English as well as for unsupported codes, since it asks whether one of the four
// non-English sets applies. The list must be kept in step with the one in localization, or a code
// could select a set and still be reported as not localized.
bool SpeechTextLocalization::hasLocalizedVerbalization(QStringView languageCode)
{
    if (languageCode.isEmpty())
        return false;
    const QString subtag = primaryLanguageSubtag(languageCode);
    return subtag == u"es" || subtag == u"fr" || subtag == u"it" || subtag == u"pt";
}

// Like the accessors that follow, this returns a reference into the shared set. The static in the
// factory keeps that set alive, so the reference does not depend on the lifetime of this object.
const QString& SpeechTextLocalization::localeIdentifier() const
{
    return d->localeIdentifier;
}
const QString& SpeechTextLocalization::decimalSeparatorWord() const
{
    return d->decimalSeparatorWord;
}
const QString& SpeechTextLocalization::negativeWord() const
{
    return d->negativeWord;
}
const QString& SpeechTextLocalization::andWord() const
{
    return d->andWord;
}
const QString& SpeechTextLocalization::percentWord() const
{
    return d->percentWord;
}
const SpeechTextLocalization::WordPair& SpeechTextLocalization::degreeWords() const
{
    return d->degreeWords;
}
const QString& SpeechTextLocalization::rangeConnector() const
{
    return d->rangeConnector;
}
const QString& SpeechTextLocalization::dimensionConnector() const
{
    return d->dimensionConnector;
}
const QString& SpeechTextLocalization::chapterLabel() const
{
    return d->chapterLabel;
}
const QHash<QString, QString>& SpeechTextLocalization::magnitudeWords() const
{
    return d->magnitudeWords;
}
const QHash<QString, SpeechTextLocalization::CurrencyWords>& SpeechTextLocalization::currencyWords() const
{
    return d->currencyWords;
}
const QHash<QString, SpeechTextLocalization::WordPair>& SpeechTextLocalization::unitWords() const
{
    return d->unitWords;
}
const QHash<qint64, SpeechTextLocalization::WordPair>& SpeechTextLocalization::fractionDenominators() const
{
    return d->fractionDenominators;
}
const QStringList& SpeechTextLocalization::monthNames() const
{
    return d->monthNames;
}

// Month numbers start at 1, so 3 reads index 2, which is "March" in English.
QString SpeechTextLocalization::monthName(qint64 month) const
{
    if (month >= 1 && month <= 12)
        return d->monthNames.at(month - 1);
    // A number outside 1 to 12 is given back as digits, so 13 becomes "13". Without the range
    // check, at() would be called with an invalid index.
    return QString::number(month);
}

QString SpeechTextLocalization::integerWords(qint64 value) const
{
    return VoiceNumberSpeller::integerWords(value, d->localeIdentifier);
}

// The digits stay text all the way to the speller, so leading zeros are not lost as they would be
// in an integer.
QString SpeechTextLocalization::digitWords(const QString& digits) const
{
    return VoiceNumberSpeller::digitWords(digits, d->localeIdentifier);
}

QString SpeechTextLocalization::ordinalWords(qint64 value) const
{
    // The other languages have no ordinal rule here and use the cardinal, so callers can ask for
    // an ordinal without checking the language.
    if (d->style != LocalizationStyle::English)
        return integerWords(value);
    if (value < 0) {
        // The rule is for zero and up; a negative day or rank reads as "negative" and its ordinal.
        const quint64 magnitude = quint64(0) - quint64(value);
        return d->negativeWord + u' ' + englishOrdinal(magnitude, d->localeIdentifier);
    }
    return englishOrdinal(quint64(value), d->localeIdentifier);
}

// Text that is not a plain integer is returned unchanged, so a caller can pass whatever it found
// in the year position. Only English has special patterns; the other languages read the year as a
// cardinal.
QString SpeechTextLocalization::yearWords(const QString& year) const
{
    const auto value = parseYear(year);
    if (!value)
        return year;
    if (d->style == LocalizationStyle::English) {
        // Fixed wording for 2000, which the pair rule further down leaves out because it is a
        // whole thousand.
        if (*value == 2000)
            return u"two thousand"_s;
        // Must come before the pair rule, which would also accept these years and split 2005 into
        // 20 and 5. Here 2005 becomes "two thousand" and the words for 5, with no "oh".
        if (*value >= 2001 && *value <= 2099)
            return u"two thousand "_s + integerWords(*value - 2000);
        // Other four-digit years are said in pairs ("nineteen forty-five", "nineteen oh five",
        // "nineteen hundred"), the whole thousands as their cardinal.
        if (*value > 1000 && *value <= 9999 && *value % 1000 != 0) {
            // Splits the year into two halves: 1945 gives 19 and 45, 1905 gives 19 and 5, and 1900
            // gives 19 and 0. The upper limit of 9999 keeps the high half to two digits.
            const qint64 high = *value / 100, low = *value % 100;
            if (low == 0)
                return integerWords(high) + u" hundred"_s;
            // The "oh" stands for the zero that the integer lost: for 1905 the low half is 5, not
            // 05, and without it the year would sound like "nineteen five".
            return integerWords(high) + (low < 10 ? u" oh "_s : u" "_s) + integerWords(low);
        }
    }
    // Also takes the English years left over: up to 1000, whole thousands such as 3000, five
    // digits or more, and negative ones.
    return integerWords(*value);
}

// Neither argument is checked against the range of a clock; any value is simply spelled.
QString SpeechTextLocalization::clockWords(qint64 hour, qint64 minute) const
{
    const QString hourWords = integerWords(hour);
    switch (d->style) {
    case LocalizationStyle::English:
        if (minute == 0)
            return hourWords;
        // Single-digit minutes need the "oh": 9:05 is said as "nine oh five", while 9:10 has only
        // a space.
        return hourWords + (minute > 9 ? u" "_s : u" oh "_s) + integerWords(minute);
    case LocalizationStyle::French:
        // French keeps "heures" on the full hour, where the other languages say the bare number.
        if (minute == 0)
            return hourWords + u" heures"_s;
        return hourWords + u" heures "_s + integerWords(minute);
    case LocalizationStyle::Spanish:
        // The joining "y" is dropped together with the minutes, so a full hour does not end in a
        // dangling connector.
        return minute == 0 ? hourWords : hourWords + u" y "_s + integerWords(minute);
    case LocalizationStyle::Italian:
    case LocalizationStyle::Portuguese:
        return minute == 0 ? hourWords : hourWords + u" e "_s + integerWords(minute);
    }
    // Every style returns inside the switch; this line gives the function a value on the path
    // after it.
    return hourWords;
}

// English puts the month first and uses an ordinal day, as in "March fifth". The others put a
// cardinal day first, joined by "de" in Spanish and Portuguese and by a space in French and
// Italian.
QString SpeechTextLocalization::shortDateWords(qint64 month, qint64 day) const
{
    switch (d->style) {
    case LocalizationStyle::English:
        return monthName(month) + u' ' + ordinalWords(day);
    case LocalizationStyle::Spanish:
    case LocalizationStyle::Portuguese:
        return integerWords(day) + u" de "_s + monthName(month);
    case LocalizationStyle::French:
    case LocalizationStyle::Italian:
        return integerWords(day) + u' ' + monthName(month);
    }
    return {};
}

// Extends the pattern of shortDateWords with the year, so the two should change together. The year
// arrives as text and goes through yearWords, so one that cannot be parsed appears in the phrase
// as written.
QString SpeechTextLocalization::dateWords(qint64 month, qint64 day, const QString& year) const
{
    switch (d->style) {
    case LocalizationStyle::English:
        return monthName(month) + u' ' + ordinalWords(day) + u' ' + yearWords(year);
    case LocalizationStyle::Spanish:
    case LocalizationStyle::Portuguese:
        return integerWords(day) + u" de "_s + monthName(month) + u" de "_s + yearWords(year);
    case LocalizationStyle::French:
    case LocalizationStyle::Italian:
        return integerWords(day) + u' ' + monthName(month) + u' ' + yearWords(year);
    }
    return {};
}

// Differs from dateWords only in English, by the comma before the year: "March fifth, nineteen
// forty-five". The other languages have no separate long form.
QString SpeechTextLocalization::verboseDateWords(qint64 month, qint64 day, const QString& year) const
{
    if (d->style == LocalizationStyle::English)
        return monthName(month) + u' ' + ordinalWords(day) + u", "_s + yearWords(year);
    return dateWords(month, day, year);
}

} // namespace vz
