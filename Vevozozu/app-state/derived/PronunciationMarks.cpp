#include "Vevozozu/app-state/derived/PronunciationMarks.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/text-preparation/PronunciationOverrideApplier.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>

namespace vz::PronunciationMarks {

QString readNowOverlayDisplayedBackendID(const AppState& state)
{
    if (const auto& preview = state.playerTransport().displayedOverlayScrubPreview())
        for (const auto& item : QueueViews::readNowTransportItems(state))
            if (item.id == preview->itemID)
                return item.backendID;
    if (const auto item = QueueViews::displayedQueueItem(state))
        return item->backendID;
    return state.voices().selectedBackendID();
}

AttributedText pronunciationEmphasizedText(const AppState& state, const QString& text,
                                           const QString& backendID)
{
    struct Term {
        QString writtenText;
        qsizetype characters;
    };
    std::vector<Term> terms;
    for (const auto& override : state.pronunciation().pronunciationOverrides())
        if (override.isEnabled && override.backendID == backendID &&
            !override.writtenText.trimmed().isEmpty())
            terms.push_back({override.writtenText, unicode::graphemeCount(override.writtenText)});
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Term& a, const Term& b) { return a.characters > b.characters; });

    AttributedText marked(text);
    for (const auto& term : terms) {
        const auto regex =
            unicode::Regex::compile(PronunciationOverrideApplier::wholeWordPattern(term.writtenText));
        if (!regex)
            continue;
        for (const auto& match : regex->matches(text)) {
            const UTF16TextRange range{match.range().location, match.range().length};
            if (!marked.isCharacterRange(range))
                continue;
            marked.setStronglyEmphasized(range);
            marked.setForegroundColor(range, TextColor::systemPink);
        }
    }
    return marked;
}

bool currentItemRemainingIsApproximate(const AppState& state)
{
    const auto item = QueueViews::displayedQueueItem(state);
    if (!item || item->playbackChunks.isEmpty())
        return true;
    return std::any_of(item->playbackChunks.begin(), item->playbackChunks.end(),
                       [](const auto& chunk) { return !chunk.actualDurationSeconds; });
}

bool queueRemainingIsApproximate(const AppState& state)
{
    return QueueViews::readNowTransportMetrics(state).hasApproximateRemainingDuration;
}

} // namespace vz::PronunciationMarks
