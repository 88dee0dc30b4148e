#pragma once
// Loads the English pronunciation dictionaries. Never fails: anything unreadable is an empty object.

#include "Tindrel/LexiconEntry.h"
#include "Tindrel/LexiconTable.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace vz::tindrel {

class DataResourcesUtil {
public:
    static nlohmann::json goldLexicon(bool british, const std::optional<QString>& resourceDirectory);
    static nlohmann::json silverLexicon(bool british, const std::optional<QString>& resourceDirectory);

    // The same files read straight into dictionaries, without an intermediate JSON document.
    static LexiconDictionary readDictionary(const QString& path);
    static LexiconDictionary parseDictionary(const QByteArray& data);

    // The dictionaries as the lexicon keeps them, case variants added: from the prebuilt table
    // beside the file when that was built from the file's current bytes, else from the file itself.
    static LexiconTable goldTable(bool british, const std::optional<QString>& resourceDirectory);
    static LexiconTable silverTable(bool british, const std::optional<QString>& resourceDirectory);
    static LexiconTable readTable(const QString& dictionaryPath);
    // The table of a dictionary file's bytes, stamped with them.
    static LexiconTable buildTable(const QByteArray& dictionary);
    // The prebuilt table of a dictionary file when it was built from these bytes of the file. The
    // build makes one only from a valid file, so a match also vouches for the JSON.
    static std::optional<LexiconTable> prebuiltTable(const QString& dictionaryPath, const QByteArray& source);
    // "us_gold.json" → "us_gold.lexicon".
    static QString prebuiltTablePath(const QString& dictionaryPath);

    // The service's own resource folder: "Resources" beside the executable, when it exists.
    static std::optional<QString> mainBundleResourceDirectory();
    // Reads a JSON file whose top level must be an object; anything else gives an empty object.
    static nlohmann::json readObject(const QString& path);
};

} // namespace vz::tindrel
