/*
 * Supplies in-memory pronunciation data, so that tests can build a Lexicon without the installed
 * dictionary files. Two JSON tables, gold and silver, are made afresh on each call and handed to
 * the Lexicon constructor, so no state is shared between tests. The functions are inline because
 * several test sources may include this header.
 */
#pragma once
// A small hand-written lexicon for tests: enough words for the rules and sentences under test.

#include "Tindrel/Lexicon.h"

#include <nlohmann/json.hpp>
#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it stands outside the namespace
// below, beside QString. With it, a failed comparison shows quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vz::tindrel::testing {

inline nlohmann::json fixtureGold()
{
    // An entry maps a word either to one phoneme string or to an object of readings keyed by tag.
    // nlohmann::json makes a braced list an object only if each element is a pair that starts with
    // a string; one row of another shape would turn the whole table into an array. The last two
    // rows hold values that are not phoneme strings: a null reading and a bare number.
    nlohmann::json gold = {
        {"A", "ˈA"},
        {"B", "bˈi"},
        {"C", "sˈi"},
        {"D", "dˈi"},
        {"E", "ˈi"},
        {"F", "ˈɛf"},
        {"G", "ʤˈi"},
        {"H", "ˈAʧ"},
        {"I", "ˈI"},
        {"J", "ʤˈA"},
        {"K", "kˈA"},
        {"L", "ˈɛl"},
        {"M", "ˈɛm"},
        {"N", "ˈɛn"},
        {"O", "ˈO"},
        {"P", "pˈi"},
        {"Q", "kjˈu"},
        {"R", "ˈɑɹ"},
        {"S", "ˈɛs"},
        {"T", "tˈi"},
        {"U", "jˈu"},
        {"V", "vˈi"},
        {"W", "dˈʌbəlju"},
        {"X", "ˈɛks"},
        {"Y", "wˈI"},
        {"Z", "zˈi"},
        {"zero", "zˈɪɹO"},
        {"one", "wˈʌn"},
        {"two", "tˈu"},
        {"three", "θɹˈi"},
        {"four", "fˈɔɹ"},
        {"five", "fˈIv"},
        {"six", "sˈɪks"},
        {"seven", "sˈɛvən"},
        {"eight", "ˈAt"},
        {"nine", "nˈIn"},
        {"ten", "tˈɛn"},
        {"eleven", "əlˈɛvən"},
        {"twelve", "twˈɛlv"},
        {"thirteen", "θɜɹtˈin"},
        {"nineteen", "nˈIntˈin"},
        {"twenty", "twˈɛnti"},
        {"thirty", "θˈɜɹdi"},
        {"forty", "fˈɔɹɾi"},
        {"fifty", "fˈɪfti"},
        {"sixty", "sˈɪksti"},
        {"eighty", "ˈAɾi"},
        {"ninety", "nˈInti"},
        {"hundred", "hˈʌndɹəd"},
        {"thousand", "θˈWzənd"},
        {"million", "mˈɪljən"},
        {"and", "ˈænd"},
        {"point", "pˈYnt"},
        {"minus", "mˈInəs"},
        {"first", "fˈɜɹst"},
        {"second", "sˈɛkənd"},
        {"twentieth", "twˈɛntiəθ"},
        {"dollar", "dˈɑləɹ"},
        {"cent", "sˈɛnt"},
        {"pound", "pˈWnd"},
        {"pence", "pˈɛns"},
        {"euro", "jˈʊɹO"},
        {"dot", "dˈɑt"},
        {"slash", "slˈæʃ"},
        {"percent", "pəɹsˈɛnt"},
        {"plus", "plˈʌs"},
        {"at", "ˈæt"},
        {"versus", "vˈɜɹsəs"},
        {"to", "tˈu"},
        {"am", "ˈæm"},
        {"cat", "kˈæt"},
        {"bus", "bˈʌs"},
        {"wait", "wˈAt"},
        {"sit", "sˈɪt"},
        {"run", "ɹˈʌn"},
        {"hope", "hˈOp"},
        {"book", "bˈʊk"},
        {"hello", "həlˈO"},
        {"world", "wˈɜɹld"},
        {"have", "hˈæv"},
        {"it", "ˈɪt"},
        {"they", "ðˈA"},
        {"want", "wˈɑnt"},
        {"do", "dˈu"},
        {"don't", "dˈOnt"},
        {"know", "nˈO"},
        {"water", "wˈɔɾəɹ"},
        {"apple", "ˈæpəl"},
        {"day", "dˈA"},
        {"park", "pˈɑɹk"},
        {"butter", "bˈʌɾəɹ"},
        {"fly", "flˈI"},
        {"john", "ʤˈɑn"},
        {"nasa", "nˈæsə"},
        {"go", "ɡˈO"},
        {"bad", "bˈæd"},
        {"cost", "kˈɔst"},
        {"of", "ʌv"},
        {"nato", "nAtO"},
        {"sun", "sˈʌn"},
        {"shine", "ʃˈIn"},
        {"co", "kˈO"},
        {"read", {{"DEFAULT", "ɹˈid"}, {"VBD", "ɹˈɛd"}, {"VBN", "ɹˈɛd"}}},
        {"record", {{"DEFAULT", "ɹˈɛkəɹd"}, {"NOUN", "ɹˈɛkəɹd"}, {"VERB", "ɹəkˈɔɹd"}}},
        {"use", {{"DEFAULT", "jˈus"}, {"NOUN", "jˈus"}, {"VERB", "jˈuz"}}},
        {"used", {{"DEFAULT", "jˈuzd"}, {"VBD", "jˈust"}}},
        {"lead", {{"None", "lˈid"}, {"DEFAULT", "lˈɛd"}, {"NOUN", "lˈɛd"}, {"VERB", "nul"}}},
        {"nothing", {{"VERB", nullptr}}},
        {"weird", 42},
    };
    return gold;
}

inline nlohmann::json fixtureSilver()
{
    // "tomato" is found only here, while "hello" and "nasa" are in the gold table too with other
    // values, so a lookup's result shows which table it came from: "hello" is "həlˈO" in gold and
    // "hɛlˈO" here.
    return {{"tomato", "təmˈAɾO"}, {"hello", "hɛlˈO"}, {"nasa", "silver"}};
}

// The flag alone changes between accents; both get the same two tables, so a difference in output
// comes from the Lexicon's rules and not from its words.
inline Lexicon makeLexicon(bool british = false)
{
    return Lexicon(british, fixtureGold(), fixtureSilver());
}

} // namespace vz::tindrel::testing
