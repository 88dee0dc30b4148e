#pragma once
// One entry of a pronunciation dictionary: a phoneme string, or readings keyed by tag.

#include <QHash>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace vz::tindrel {

struct LexiconEntry {
    enum class Kind { Phonemes, Tagged, Other };
    Kind kind = Kind::Other;
    QString phonemes;
    // Tag key → reading; an absent reading stands for a null value.
    std::vector<std::pair<QString, std::optional<QString>>> tagged;

    const std::optional<QString>* value(const QString& key) const;
    bool operator==(const LexiconEntry&) const = default;
    static LexiconEntry fromJson(const nlohmann::json& value);
};

using LexiconDictionary = QHash<QString, LexiconEntry>;

// The dictionary of a JSON object of entries; anything that is not an object gives an empty one.
LexiconDictionary lexiconDictionary(const nlohmann::json& object);

} // namespace vz::tindrel
