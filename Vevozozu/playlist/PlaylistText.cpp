#include "Vevozozu/playlist/PlaylistText.h"

#include <QHashFunctions>

namespace vz {

PlaylistText PlaylistText::stored(std::shared_ptr<PlaylistTextSource> source, const QUuid& segmentID,
                                  PlaylistTextField field, qsizetype size, QString preview)
{
    PlaylistText text;
    preview.truncate(std::min(previewLength, size));
    text.m_value =
        std::make_shared<const Stored>(Stored{std::move(source), segmentID, field, size, std::move(preview)});
    return text;
}

qsizetype PlaylistText::size() const
{
    if (const auto* whole = std::get_if<QString>(&m_value))
        return whole->size();
    return std::get<1>(m_value)->size;
}

QString PlaylistText::preview() const
{
    if (const auto* whole = std::get_if<QString>(&m_value))
        return whole->left(previewLength);
    return std::get<1>(m_value)->preview;
}

bool PlaylistText::isStoredIn(const PlaylistTextSource* source) const
{
    const auto* stored = std::get_if<1>(&m_value);
    return stored && source && (*stored)->source.get() == source;
}

Result<QString, PlaylistStoreError> PlaylistText::load() const
{
    if (const auto* whole = std::get_if<QString>(&m_value))
        return *whole;
    const Stored& stored = *std::get<1>(m_value);
    if (!stored.source)
        return fail(PlaylistStoreError::textUnavailable(QStringLiteral("it has no store")));
    auto text = stored.source->loadText(stored.segmentID, stored.field);
    // A row changed under the same id is not the text this one refers to.
    if (text && text->size() != stored.size)
        return fail(PlaylistStoreError::textUnavailable(QStringLiteral("its stored row has changed")));
    return text;
}

QString PlaylistText::loadedOrPreview() const
{
    auto text = load();
    return text ? std::move(text).value() : preview();
}

bool PlaylistText::isSameAs(const PlaylistText& other) const
{
    const auto* a = std::get_if<QString>(&m_value);
    const auto* b = std::get_if<QString>(&other.m_value);
    if (a && b)
        return a->size() == b->size() && (a->constData() == b->constData() || *a == *b);
    if (a || b)
        return false;
    const Stored& x = *std::get<1>(m_value);
    const Stored& y = *std::get<1>(other.m_value);
    return &x == &y ||
           (x.source == y.source && x.segmentID == y.segmentID && x.field == y.field && x.size == y.size);
}

bool PlaylistText::operator==(const PlaylistText& other) const
{
    const auto* a = std::get_if<QString>(&m_value);
    const auto* b = std::get_if<QString>(&other.m_value);
    if (a && b)
        return *a == *b;
    if (size() != other.size())
        return false;
    if (!a && !b) {
        const Stored& x = *std::get<1>(m_value);
        const Stored& y = *std::get<1>(other.m_value);
        if (x.source == y.source && x.segmentID == y.segmentID && x.field == y.field)
            return true;
    }
    const auto left = load();
    const auto right = other.load();
    return left && right && *left == *right;
}

size_t qHash(const PlaylistText& text, size_t seed)
{
    return ::qHash(text.size(), seed);
}

} // namespace vz
