#pragma once
// Fixed sample passages for measuring playback start and continuity.

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class ReadNowBenchmarkDraftPreset {
public:
    enum Case { custom, startupShort, continuityMedium, continuityLong, extraLong, largeQueue };

    constexpr ReadNowBenchmarkDraftPreset(Case c) : m_case(c) {}
    static std::optional<ReadNowBenchmarkDraftPreset> fromRawValue(const QString& raw);
    static QList<ReadNowBenchmarkDraftPreset> allCases();

    Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString draftTitle() const;
    // The display name followed by the passage; absent for custom.
    std::optional<QString> draftText() const;

    bool operator==(const ReadNowBenchmarkDraftPreset&) const = default;

private:
    Case m_case;
};

inline size_t qHash(const ReadNowBenchmarkDraftPreset& p, size_t seed = 0)
{
    return qHash(p.rawValue(), seed);
}

} // namespace vz
