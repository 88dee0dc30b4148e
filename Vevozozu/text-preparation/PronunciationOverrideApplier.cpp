#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"

#include "Vevozozu/text-preparation/detail/PassRegex.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>

namespace vz {

using namespace Qt::StringLiterals;

struct PronunciationOverrideApplier::Compiled {
    struct Entry {
        PronunciationOverride override;
        qsizetype writtenLength = 0; // grapheme clusters
        std::optional<unicode::Regex> pattern;
    };
    std::vector<PronunciationOverride> overrides;
    std::vector<Entry> entries;
};

QString PronunciationOverrideApplier::wholeWordPattern(const QString& writtenText)
{
    return u"(?i)(?<!\\w)"_s + detail::escapedRegexPattern(writtenText) + u"(?!\\w)"_s;
}

PronunciationOverrideApplier::PronunciationOverrideApplier(std::vector<PronunciationOverride> overrides)
{
    setOverrides(std::move(overrides));
}

std::vector<PronunciationOverride> PronunciationOverrideApplier::overrides() const
{
    std::lock_guard guard(m_lock);
    return m_compiled->overrides;
}

void PronunciationOverrideApplier::setOverrides(std::vector<PronunciationOverride> overrides)
{
    // Compiled outside the lock: synthesis never waits for it.
    auto compiled = std::make_shared<Compiled>();
    compiled->entries.reserve(overrides.size());
    for (const auto& o : overrides) {
        const bool usable =
            o.isEnabled && !o.writtenText.trimmed().isEmpty() && !o.spokenSubstitution.trimmed().isEmpty();
        Compiled::Entry entry{o, unicode::graphemeCount(o.writtenText), std::nullopt};
        if (usable)
            entry.pattern = unicode::Regex::compile(wholeWordPattern(o.writtenText));
        compiled->entries.push_back(std::move(entry));
    }
    compiled->overrides = std::move(overrides);
    std::lock_guard guard(m_lock);
    m_compiled = std::move(compiled);
}

SynthesisTextProjection PronunciationOverrideApplier::apply(const QString& text,
                                                            const QString& backendID) const
{
    std::shared_ptr<const Compiled> compiled;
    {
        std::lock_guard guard(m_lock);
        compiled = m_compiled;
    }
    std::vector<const Compiled::Entry*> kept;
    for (const auto& entry : compiled->entries) {
        const auto& o = entry.override;
        if (o.isEnabled && o.backendID == backendID && !o.writtenText.trimmed().isEmpty() &&
            !o.spokenSubstitution.trimmed().isEmpty())
            kept.push_back(&entry);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto* a, const auto* b) { return a->writtenLength > b->writtenLength; });

    SynthesisTextProjection projection = SynthesisTextProjection::identity(text);
    for (const auto* entry : kept) {
        if (!entry->pattern)
            continue;
        std::vector<UTF16TextRange> ranges;
        for (const auto& m : entry->pattern->matches(projection.outputText()))
            ranges.push_back(UTF16TextRange{m.range().location, m.range().length});
        if (ranges.empty())
            continue;
        const QString substitution = entry->override.spokenSubstitution;
        projection = projection.replacing(
            ranges, [&](const QString&) { return substitution; },
            WordTimingProvenance::pronunciationOverride);
    }
    return projection;
}

void applyAndSavePronunciationOverrides(const std::vector<PronunciationOverride>& overrides,
                                        PronunciationOverrideApplier& applier, PreferenceStore& store)
{
    applier.setOverrides(overrides);
    PronunciationOverride::saveAll(overrides, store);
}

} // namespace vz
