#pragma once
// A pronunciation dictionary as one flat buffer: an open-addressed hash of UTF-16 keys over entry
// records, tag records and a string pool. The same bytes are built from a parsed dictionary or mapped
// from a prebuilt file, so loading makes no allocation per entry and a lookup none. Loading checks the
// layout; each record's offsets are checked when a lookup reaches it, so only the pages that lookups
// touch are ever read in.

#include "Tindrel/LexiconEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>

namespace vz::tindrel {

class LexiconTable;

// One entry of a table; valid while the table lives.
class LexiconEntryView {
public:
    LexiconEntry::Kind kind() const;
    // The reading of a plain entry.
    QString phonemes() const;
    // Whether a tagged entry has the tag key, with a value or null.
    bool has(QStringView tag) const;
    // The reading under a tag key; absent when the key is missing or its value null.
    std::optional<QString> reading(QStringView tag) const;
    LexiconEntry toEntry() const;

private:
    friend class LexiconTable;
    LexiconEntryView(const LexiconTable* table, std::uint32_t index) : m_table(table), m_index(index) {}
    const LexiconTable* m_table;
    std::uint32_t m_index;
};

class LexiconTable {
public:
    LexiconTable();
    // The dictionary as it is (case variants, if wanted, added beforehand).
    static LexiconTable fromDictionary(const LexiconDictionary& dictionary);
    // A buffer written by bytes(); nothing when its header and layout are not a table's.
    static std::optional<LexiconTable> fromBytes(QByteArray bytes);
    // The same from a file, mapped read-only for the table's life.
    static std::optional<LexiconTable> fromFile(const QString& path);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    bool contains(QStringView key) const { return find(key).has_value(); }
    std::optional<LexiconEntryView> find(QStringView key) const;
    LexiconDictionary toDictionary() const;

    // The serialised table. The source stamp (size and hash of the file it was built from) lets a
    // prebuilt table be told apart from one built from another version of its source.
    QByteArray bytes() const { return QByteArray(m_bytes.constData(), m_bytes.size()); }
    struct SourceStamp {
        std::uint64_t size = 0, hash = 0;
        bool operator==(const SourceStamp&) const = default;
    };
    SourceStamp sourceStamp() const;
    void setSourceStamp(SourceStamp stamp);
    static SourceStamp stampOf(const QByteArray& source);

private:
    friend class LexiconEntryView;
    struct Header;
    struct Entry;
    struct Tag;
    LexiconTable(QByteArray bytes, std::shared_ptr<const void> keeper = {});
    static std::optional<LexiconTable> checked(QByteArray bytes, std::shared_ptr<const void> keeper);
    const Entry* entry(std::uint32_t bucketValue) const; // null for an empty or damaged record
    const Header& header() const;
    const std::uint32_t* buckets() const;
    const Entry* entries() const;
    const Tag* tags() const;
    const char16_t* pool() const;
    QStringView text(std::uint32_t offset, std::uint32_t length) const;
    const Tag* findTag(std::uint32_t entry, QStringView tag) const;

    QByteArray m_bytes;                   // owned, or raw data over the mapping
    std::shared_ptr<const void> m_keeper; // keeps the mapping
    std::uint64_t m_entriesAt = 0, m_tagsAt = 0, m_poolAt = 0;
};

} // namespace vz::tindrel
