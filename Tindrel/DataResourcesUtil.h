#pragma once
// Loads the English pronunciation dictionaries. Never fails: anything unreadable is an empty object.

#include "Tindrel/LexiconEntry.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace vz::tindrel {

class DataResourcesUtil {
public:
    static nlohmann::json goldLexicon(bool british, const std::optional<QString>& resourceDirectory);
    static nlohmann::json silverLexicon(bool british, const std::optional<QString>& resourceDirectory);

    // The same files read straight into dictionaries, without an intermediate JSON document.
    static LexiconDictionary goldDictionary(bool british, const std::optional<QString>& resourceDirectory);
    static LexiconDictionary silverDictionary(bool british, const std::optional<QString>& resourceDirectory);
    static LexiconDictionary readDictionary(const QString& path);

    // The service's own resource folder: "Resources" beside the executable, when it exists.
    static std::optional<QString> mainBundleResourceDirectory();
    // Reads a JSON file whose top level must be an object; anything else gives an empty object.
    static nlohmann::json readObject(const QString& path);
};

} // namespace vz::tindrel
