#pragma once
// Where a verified asset package stands in the package store.

#include "Vevozozu/engine-assets/AssetPackageRecords.h"

#include <QString>

#include <optional>

namespace vz {

struct AssetPackageReadiness {
    enum class State { ready, needsRepair, notInstalled, staging };
    State state = State::notInstalled;
    QString message;                            // needsRepair only
    std::optional<AssetPackageReceipt> receipt; // ready only, when the store said which version

    static AssetPackageReadiness ready(AssetPackageReceipt receipt)
    {
        return {State::ready, {}, std::move(receipt)};
    }
    static AssetPackageReadiness needsRepair(QString why) { return {State::needsRepair, std::move(why), {}}; }

    bool isReady() const { return state == State::ready; }
    bool operator==(const AssetPackageReadiness&) const = default;
};

namespace AssetPackageIDs {
inline const QString pocketModel = QStringLiteral("model.pocket-tts-mlx");
inline const QString chatterboxModel = QStringLiteral("model.chatterbox-turbo-4bit");
inline const QString chatterboxTokenizer = QStringLiteral("resource.chatterbox-s3-tokenizer-v2");
} // namespace AssetPackageIDs

} // namespace vz
