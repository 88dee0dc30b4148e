/*
 * Packs a dictionary into one byte buffer and answers lookups straight from it. fromDictionary
 * writes a header, buckets, entries, tags and a string pool in that order, while fromBytes and
 * fromFile pass an existing buffer through checked. Records refer to one another by index or pool
 * offset, not by pointer, so the buffer can be copied or mapped anywhere. find and toDictionary
 * create a view only after entry() has validated the record, and the view's methods rely on that:
 * they read without bounds checks of their own.
 */
#include "Tindrel/LexiconTable.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace vz::tindrel {

namespace {

constexpr char kTableMagic[8] = {'V', 'Z', 'L', 'E', 'X', 'T', 'B', 'L'};
// checked accepts this value alone. Raise it with any change to the records, the section order or
// keyHash, or older buffers would be read by the wrong rules.
constexpr std::uint32_t kVersion = 1;
// Marks a tag whose value is null. An empty reading is different: it has offset 0 and length 0.
constexpr std::uint32_t kNullReading = 0xffffffffu;

// Works on UTF-16 units with no case folding, so keys differing in case are separate. The result
// is stored in each entry and decides its bucket, so a buffer built with another hash would miss
// its keys.
std::uint32_t keyHash(QStringView key)
{
    std::uint32_t h = 2166136261u;
    for (QChar c : key) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// Rounds up to a multiple of eight: 52 becomes 56, and 56 stays 56.
constexpr std::uint64_t align8(std::uint64_t n)
{
    return (n + 7) & ~std::uint64_t(7);
}

// An empty vector's data() may be null, which memcpy must never be given, even for no bytes.
template <typename V> void copyInto(char* to, const V& from)
{
    if (!from.empty())
        std::memcpy(to, from.data(), from.size() * sizeof(typename V::value_type));
}

} // namespace

// Copied to and from the buffer as raw memory, so field order and widths are the format itself, in
// the machine's byte order. The 32 bytes before sourceSize keep the two 64-bit fields aligned.
struct LexiconTable::Header {
    char magic[8];
    std::uint32_t version, entryCount, bucketCount, tagCount, poolUnits, reserved;
    std::uint64_t sourceSize, sourceHash;
};

// Offsets and lengths count UTF-16 units in the pool, except that a tagged entry's valueOffset and
// valueLength are the index of its first tag and the number of its tags.
struct LexiconTable::Entry {
    std::uint32_t keyOffset, keyLength, hash, kind, valueOffset, valueLength;
};

struct LexiconTable::Tag {
    std::uint32_t nameOffset, nameLength, readingOffset, readingLength;
};

namespace {

// Byte offsets from the start of the buffer; total is the exact buffer size, final padding
// included.
struct Layout {
    std::uint64_t buckets, entries, tags, pool, total;
};

// The single source of section positions for building, checking and reading, so the three cannot
// disagree. With 3 entries, 8 buckets and no tags, buckets start at 48, entries at 48 + 32 = 80,
// and tags and pool both at 80 + 72 = 152.
template <typename H, typename E, typename T>
Layout layoutFor(std::uint64_t bucketCount, std::uint64_t entryCount, std::uint64_t tagCount,
                 std::uint64_t poolUnits)
{
    Layout l;
    l.buckets = sizeof(H);
    l.entries = align8(l.buckets + bucketCount * 4);
    l.tags = align8(l.entries + entryCount * sizeof(E));
    l.pool = align8(l.tags + tagCount * sizeof(T));
    l.total = align8(l.pool + poolUnits * 2);
    return l;
}

} // namespace

// Goes through the builder so that even an empty table has a real header and one empty bucket;
// header() and find then need no special case.
LexiconTable::LexiconTable() : LexiconTable(fromDictionary({})) {}

// Trusts the header's counts, so the bytes must come from fromDictionary or have passed checked.
// The offsets stay right if m_bytes later reallocates, since they are relative.
LexiconTable::LexiconTable(QByteArray bytes, std::shared_ptr<const void> keeper)
    : m_bytes(std::move(bytes)), m_keeper(std::move(keeper))
{
    const Header& h = header();
    const Layout l = layoutFor<Header, Entry, Tag>(h.bucketCount, h.entryCount, h.tagCount, h.poolUnits);
    m_entriesAt = l.entries;
    m_tagsAt = l.tags;
    m_poolAt = l.pool;
}

const LexiconTable::Header& LexiconTable::header() const
{
    return *reinterpret_cast<const Header*>(m_bytes.constData());
}

const std::uint32_t* LexiconTable::buckets() const
{
    return reinterpret_cast<const std::uint32_t*>(m_bytes.constData() + sizeof(Header));
}

const LexiconTable::Entry* LexiconTable::entries() const
{
    return reinterpret_cast<const Entry*>(m_bytes.constData() + m_entriesAt);
}

const LexiconTable::Tag* LexiconTable::tags() const
{
    return reinterpret_cast<const Tag*>(m_bytes.constData() + m_tagsAt);
}

const char16_t* LexiconTable::pool() const
{
    return reinterpret_cast<const char16_t*>(m_bytes.constData() + m_poolAt);
}

// A view into the pool, without a copy or a terminator; it lasts only as long as the buffer. The
// range must have been checked by entry().
QStringView LexiconTable::text(std::uint32_t offset, std::uint32_t length) const
{
    return QStringView(pool() + offset, qsizetype(length));
}

LexiconTable LexiconTable::fromDictionary(const LexiconDictionary& dictionary)
{
    std::u16string pool;
    pool.reserve(std::size_t(dictionary.size()) * 12);
    // Case variants share their readings' storage with the entries they copy, and tag names repeat:
    // each is pooled once.
    QHash<const QChar*, std::uint32_t> sharedReadings;
    QHash<QString, std::uint32_t> tagNames;
    auto append = [&](const QString& s) {
        const auto offset = std::uint32_t(pool.size());
        pool.append(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
        return offset;
    };
    // Recognises a repeated reading by its storage address, not its text, which costs no string
    // hashing. That works because the dictionary is const and keeps its strings alive throughout
    // the build.
    auto reading = [&](const QString& s) {
        if (s.isEmpty())
            return std::uint32_t(0);
        const auto it = sharedReadings.constFind(s.constData());
        if (it != sharedReadings.constEnd())
            return *it;
        return *sharedReadings.insert(s.constData(), append(s));
    };
    // Tag names are matched by text, since equal names need not share storage.
    auto tagName = [&](const QString& s) {
        const auto it = tagNames.constFind(s);
        return it != tagNames.constEnd() ? *it : *tagNames.insert(s, append(s));
    };
    std::vector<Entry> entries;
    std::vector<Tag> tags;
    entries.reserve(std::size_t(dictionary.size()));
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const QString& key = it.key();
        const LexiconEntry& e = it.value();
        Entry r{append(key), std::uint32_t(key.size()), keyHash(key), std::uint32_t(e.kind), 0, 0};
        if (e.kind == LexiconEntry::Kind::Phonemes) {
            r.valueOffset = reading(e.phonemes);
            r.valueLength = std::uint32_t(e.phonemes.size());
        } else if (e.kind == LexiconEntry::Kind::Tagged) {
            // Taken before the entry's tags are appended: they lie side by side, so the first
            // index and a count are enough to find them.
            r.valueOffset = std::uint32_t(tags.size());
            r.valueLength = std::uint32_t(e.tagged.size());
            for (const auto& [name, value] : e.tagged)
                tags.push_back({tagName(name), std::uint32_t(name.size()),
                                value ? reading(*value) : kNullReading,
                                value ? std::uint32_t(value->size()) : 0});
        }
        entries.push_back(r);
    }

    // At least twice as many buckets as entries, rounded up to a power of two so that a mask can
    // replace a modulo: 3 entries give 6, then 8. The spare buckets keep probe runs short and stop
    // the insertion loop below.
    const std::uint32_t bucketCount =
        std::bit_ceil(std::uint32_t(std::max<std::size_t>(1, 2 * entries.size())));
    const Layout l = layoutFor<Header, Entry, Tag>(bucketCount, entries.size(), tags.size(), pool.size());
    // The zero fill matters: a zero bucket means empty, and padding gets a fixed value.
    QByteArray bytes(qsizetype(l.total), '\0');
    char* base = bytes.data();
    Header h{};
    std::memcpy(h.magic, kTableMagic, sizeof kTableMagic);
    h.version = kVersion;
    h.entryCount = std::uint32_t(entries.size());
    h.bucketCount = bucketCount;
    h.tagCount = std::uint32_t(tags.size());
    h.poolUnits = std::uint32_t(pool.size());
    std::memcpy(base, &h, sizeof h);
    auto* bucket = reinterpret_cast<std::uint32_t*>(base + l.buckets);
    // Linear probing that wraps at the end: with 8 buckets, hash 15 starts at slot 7 and moves to
    // 0 if that is taken. The index is stored plus one, leaving 0 free to mean empty; find must
    // walk the same sequence.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint32_t slot = entries[i].hash & (bucketCount - 1);
        while (bucket[slot])
            slot = (slot + 1) & (bucketCount - 1);
        bucket[slot] = std::uint32_t(i + 1);
    }
    copyInto(base + l.entries, entries);
    copyInto(base + l.tags, tags);
    copyInto(base + l.pool, pool);
    return LexiconTable(std::move(bytes));
}

std::optional<LexiconTable> LexiconTable::fromBytes(QByteArray bytes)
{
    return checked(std::move(bytes), {});
}

std::optional<LexiconTable> LexiconTable::fromFile(const QString& path)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || file->size() < qsizetype(sizeof(Header)))
        return std::nullopt;
    const uchar* data = file->map(0, file->size());
    if (!data)
        return std::nullopt;
    // Wraps the mapped memory without copying it, so the QFile that owns the mapping travels along
    // as the keeper.
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(data), file->size());
    return checked(view, std::move(file));
}

std::optional<LexiconTable> LexiconTable::checked(QByteArray bytes, std::shared_ptr<const void> keeper)
{
    // Records are read in place through typed pointers, so the buffer must start on an eight-byte
    // boundary.
    if (bytes.size() < qsizetype(sizeof(Header)) || reinterpret_cast<std::uintptr_t>(bytes.constData()) % 8)
        return std::nullopt;
    Header h;
    std::memcpy(&h, bytes.constData(), sizeof h);
    // The mask in find needs a power of two, and more buckets than entries leaves room for an
    // empty one.
    if (std::memcmp(h.magic, kTableMagic, sizeof kTableMagic) != 0 || h.version != kVersion ||
        h.bucketCount == 0 || !std::has_single_bit(h.bucketCount) || h.bucketCount <= h.entryCount)
        return std::nullopt;
    // The counts are widened to 64 bits, so huge values cannot wrap round to a plausible total.
    // The size must match exactly; a longer buffer is refused as well as a shorter one.
    const Layout l = layoutFor<Header, Entry, Tag>(h.bucketCount, h.entryCount, h.tagCount, h.poolUnits);
    if (l.total != std::uint64_t(bytes.size()))
        return std::nullopt;
    return LexiconTable(std::move(bytes), std::move(keeper));
}

// Takes the bucket's value, which is the entry index plus one.
const LexiconTable::Entry* LexiconTable::entry(std::uint32_t bucketValue) const
{
    const Header& h = header();
    if (bucketValue == 0 || bucketValue > h.entryCount)
        return nullptr;
    const Entry& e = entries()[bucketValue - 1];
    // The 64-bit parameters keep the sum from wrapping: 0xfffffff0 + 0x20 would be 0x10 in 32 bits
    // and pass.
    const auto inPool = [&](std::uint64_t offset, std::uint64_t length) {
        return offset + length <= h.poolUnits;
    };
    if (!inPool(e.keyOffset, e.keyLength))
        return nullptr;
    switch (LexiconEntry::Kind(e.kind)) {
    case LexiconEntry::Kind::Phonemes:
        return inPool(e.valueOffset, e.valueLength) ? &e : nullptr;
    case LexiconEntry::Kind::Tagged: {
        if (std::uint64_t(e.valueOffset) + e.valueLength > h.tagCount)
            return nullptr;
        // Each tag is checked here, before a view exists, because findTag and toEntry follow these
        // offsets directly.
        const Tag* t = tags() + e.valueOffset;
        for (std::uint32_t i = 0; i < e.valueLength; ++i)
            if (!inPool(t[i].nameOffset, t[i].nameLength) ||
                (t[i].readingOffset != kNullReading && !inPool(t[i].readingOffset, t[i].readingLength)))
                return nullptr;
        return &e;
    }
    case LexiconEntry::Kind::Other:
        return &e;
    }
    // Reached by a stored kind that is none of the three above.
    return nullptr;
}

qsizetype LexiconTable::size() const
{
    return qsizetype(header().entryCount);
}

std::optional<LexiconEntryView> LexiconTable::find(QStringView key) const
{
    const Header& h = header();
    const std::uint32_t hash = keyHash(key), mask = h.bucketCount - 1;
    const std::uint32_t* bucket = buckets();
    // Bounded by the bucket count, so a loaded table whose buckets are all occupied cannot make
    // the search run for ever.
    for (std::uint32_t probe = 0; probe < h.bucketCount; ++probe) {
        const std::uint32_t b = bucket[(hash + probe) & mask];
        if (!b)
            return std::nullopt;
        // A damaged record ends the search: the lookup finds nothing rather than reading past the table.
        const Entry* e = entry(b);
        if (!e)
            return std::nullopt;
        // Comparing the stored hash first skips most text comparisons; the text still decides, as
        // different keys can share a hash.
        if (e->hash == hash && text(e->keyOffset, e->keyLength) == key)
            return LexiconEntryView(this, b - 1);
    }
    return std::nullopt;
}

// Copies the strings, so the result outlives the table. Damaged records are skipped, which can
// leave fewer entries than size() reports.
LexiconDictionary LexiconTable::toDictionary() const
{
    LexiconDictionary d;
    d.reserve(size());
    for (std::uint32_t i = 0; i < header().entryCount; ++i)
        if (const Entry* e = entry(i + 1))
            d.insert(text(e->keyOffset, e->keyLength).toString(), LexiconEntryView(this, i).toEntry());
    return d;
}

LexiconTable::SourceStamp LexiconTable::sourceStamp() const
{
    return {header().sourceSize, header().sourceHash};
}

// The non-const data() detaches first: a mapped or shared buffer is copied into memory of its own,
// and the file is never written.
void LexiconTable::setSourceStamp(SourceStamp stamp)
{
    auto* h = reinterpret_cast<Header*>(m_bytes.data());
    h->sourceSize = stamp.size;
    h->sourceHash = stamp.hash;
}

LexiconTable::SourceStamp LexiconTable::stampOf(const QByteArray& source)
{
    // Eight bytes a step: the check runs on every start-up and the sources are megabytes.
    const auto* p = reinterpret_cast<const unsigned char*>(source.constData());
    const std::size_t n = std::size_t(source.size());
    // Mixing in the length separates sources whose padded tails look alike, such as one with an
    // extra zero byte at the end.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = std::rotl((h ^ w) * 0xff51afd7ed558ccdull, 29);
    }
    // Takes the 0 to 7 bytes left over, padded with zeros: 20 bytes make two full steps and a tail
    // of 4.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    h = ((h ^ tail) * 0xc4ceb9fe1a85ec53ull) ^ (h >> 31);
    return {std::uint64_t(n), h};
}

// Scans in stored order, so the first of several equal names wins. The entry index must come from
// a validated view.
const LexiconTable::Tag* LexiconTable::findTag(std::uint32_t entry, QStringView name) const
{
    const Entry& e = entries()[entry];
    if (LexiconEntry::Kind(e.kind) != LexiconEntry::Kind::Tagged)
        return nullptr;
    const Tag* t = tags() + e.valueOffset;
    for (std::uint32_t i = 0; i < e.valueLength; ++i)
        if (text(t[i].nameOffset, t[i].nameLength) == name)
            return &t[i];
    return nullptr;
}

LexiconEntry::Kind LexiconEntryView::kind() const
{
    return LexiconEntry::Kind(m_table->entries()[m_index].kind);
}

QString LexiconEntryView::phonemes() const
{
    const auto& e = m_table->entries()[m_index];
    if (LexiconEntry::Kind(e.kind) != LexiconEntry::Kind::Phonemes)
        return {};
    return m_table->text(e.valueOffset, e.valueLength).toString();
}

bool LexiconEntryView::has(QStringView tag) const
{
    return m_table->findTag(m_index, tag) != nullptr;
}

// A null value also gives nothing here; has() tells it apart from a missing tag.
std::optional<QString> LexiconEntryView::reading(QStringView tag) const
{
    const auto* t = m_table->findTag(m_index, tag);
    if (!t || t->readingOffset == kNullReading)
        return std::nullopt;
    return m_table->text(t->readingOffset, t->readingLength).toString();
}

// Keeps the order of the tags, and null values stay absent instead of turning into empty strings.
LexiconEntry LexiconEntryView::toEntry() const
{
    LexiconEntry out;
    out.kind = kind();
    out.phonemes = phonemes();
    const auto& e = m_table->entries()[m_index];
    if (out.kind == LexiconEntry::Kind::Tagged) {
        const auto* t = m_table->tags() + e.valueOffset;
        for (std::uint32_t i = 0; i < e.valueLength; ++i) {
            std::optional<QString> reading;
            if (t[i].readingOffset != kNullReading)
                reading = m_table->text(t[i].readingOffset, t[i].readingLength).toString();
            out.tagged.emplace_back(m_table->text(t[i].nameOffset, t[i].nameLength).toString(),
                                    std::move(reading));
        }
    }
    return out;
}

} // namespace vz::tindrel
