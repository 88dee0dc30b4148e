/*
 * Finds the pronunciation lexicons and loads them in one of two forms. The table calls pick a
 * folder, read the JSON source and take the prebuilt table beside it if its stamp matches that
 * source; otherwise they parse the source with a streaming reader and build the table in memory.
 * The lexicon calls return the same files as plain JSON objects. A missing folder, an unreadable
 * file or malformed JSON gives an empty value, not an error, so callers cannot tell these from an
 * empty lexicon.
 */
#include "Tindrel/DataResourcesUtil.h"

#include "Tindrel/Lexicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vz::tindrel {

namespace {

// For example, british with gold false gives "gb_silver.json".
QString fileName(bool british, bool gold)
{
    return QStringLiteral("%1_%2.json").arg(british ? "gb" : "us", gold ? "gold" : "silver");
}

// A folder given by the caller wins and is not checked for existence. The result is empty only if
// none was given and the application has no Resources folder.
std::optional<QString> folderFor(const std::optional<QString>& resourceDirectory)
{
    return resourceDirectory ? resourceDirectory : DataResourcesUtil::mainBundleResourceDirectory();
}

// Builds the dictionary while parsing: top-level keys are words, a string is a reading, an object
// of strings and nulls a tagged entry, anything else an entry without phonemes.
class DictionaryReader : public nlohmann::json_sax<nlohmann::json> {
public:
    LexiconDictionary dictionary;

    // Numbers, booleans and null all arrive as a null text, which means a value without phonemes.
    bool null() override { return scalar(nullptr); }
    bool boolean(bool) override { return scalar(nullptr); }
    bool number_integer(number_integer_t) override { return scalar(nullptr); }
    bool number_unsigned(number_unsigned_t) override { return scalar(nullptr); }
    bool number_float(number_float_t, const string_t&) override { return scalar(nullptr); }
    bool binary(binary_t&) override { return scalar(nullptr); }
    bool string(string_t& value) override { return scalar(&value); }
    bool start_object(std::size_t) override { return open('o'); }
    bool start_array(std::size_t) override { return open('a'); }
    bool key(string_t& value) override
    {
        // Depth tells what a key is: 1 is a word, 2 a tag. Deeper keys are ignored, so they cannot
        // overwrite the word or tag still in use.
        if (m_stack.size() == 1)
            m_word = QString::fromStdString(value);
        else if (m_stack.size() == 2)
            m_tag = QString::fromStdString(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        // Stops the parse, which makes parseDictionary return an empty dictionary.
        return false;
    }

private:
    // Containers: the top-level object, a tagged entry, or a value without phonemes.
    bool open(char kind)
    {
        // The top level must be an object; returning false ends the parse.
        if (m_stack.empty() && kind != 'o')
            return false;
        // Tested before the push, so size 1 means the value of a word. For {"a": {"t": "x"}} the
        // inner brace starts a fresh m_entry, "x" is stored under t, and the closing brace inserts
        // the entry under "a". An array as a word's value is entered at once without phonemes, and
        // its contents are skipped.
        if (m_stack.size() == 1 && kind == 'o')
            m_entry = LexiconEntry{LexiconEntry::Kind::Tagged, {}, {}};
        else if (m_stack.size() == 1)
            dictionary.insert(m_word, LexiconEntry{});
        else if (m_stack.size() == 2 && m_stack[1] == 'o')
            setTagged(std::nullopt);
        m_stack.push_back(kind);
        return true;
    }
    bool close()
    {
        // Checked before the pop, while the stack still shows that a tagged entry is ending.
        // Moving m_entry out is fine because open assigns a new one for the next word.
        if (m_stack.size() == 2 && m_stack[1] == 'o')
            dictionary.insert(m_word, std::move(m_entry));
        m_stack.pop_back();
        return true;
    }
    void setTagged(std::optional<QString> reading)
    {
        // A repeated tag key keeps its last value, as a parsed object would.
        for (auto& [k, v] : m_entry.tagged)
            if (k == m_tag) {
                v = std::move(reading);
                return;
            }
        m_entry.tagged.emplace_back(m_tag, std::move(reading));
    }
    bool scalar(const string_t* text)
    {
        if (m_stack.empty())
            return false;
        // Directly under the top level a scalar is the word's whole entry; inside a tagged entry
        // it is the value of one tag. Anything deeper, or inside an array, is passed over and the
        // parse goes on.
        if (m_stack.size() == 1) {
            LexiconEntry e;
            if (text) {
                e.kind = LexiconEntry::Kind::Phonemes;
                e.phonemes = QString::fromStdString(*text);
            }
            dictionary.insert(m_word, std::move(e));
        } else if (m_stack.size() == 2 && m_stack[1] == 'o') {
            setTagged(text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt);
        }
        return true;
    }

    // One character for each open container, 'o' for an object and 'a' for an array. Its size is
    // the depth on which the other handlers decide.
    std::vector<char> m_stack;
    QString m_word;
    QString m_tag;
    LexiconEntry m_entry;
};

nlohmann::json load(const QString& name, const std::optional<QString>& resourceDirectory)
{
    const std::optional<QString> folder =
        resourceDirectory ? resourceDirectory : DataResourcesUtil::mainBundleResourceDirectory();
    if (!folder)
        return nlohmann::json::object();
    return DataResourcesUtil::readObject(QDir(*folder).filePath(name));
}
} // namespace

std::optional<QString> DataResourcesUtil::mainBundleResourceDirectory()
{
    // The application folder is known only once a QCoreApplication exists.
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources"));
    if (!QDir(folder).exists())
        return std::nullopt;
    return folder;
}

nlohmann::json DataResourcesUtil::readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nlohmann::json::object();
    const QByteArray data = file.readAll();
    // With exceptions turned off, bad input gives a discarded value, which is not an object and so
    // becomes an empty one below.
    nlohmann::json parsed = nlohmann::json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (!parsed.is_object())
        return nlohmann::json::object();
    return parsed;
}

LexiconDictionary DataResourcesUtil::readDictionary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseDictionary(file.readAll());
}

LexiconDictionary DataResourcesUtil::parseDictionary(const QByteArray& data)
{
    DictionaryReader reader;
    // A guess of one entry per 24 bytes, so 2400000 bytes reserve room for 100000. It only saves
    // rehashing; a wrong guess does not change the result.
    reader.dictionary.reserve(data.size() / 24);
    // On an error the words read so far are dropped too, so a damaged file never gives half a
    // dictionary.
    if (!nlohmann::json::sax_parse(data.constBegin(), data.constEnd(), &reader))
        return {};
    return std::move(reader.dictionary);
}

// "us_gold.json" becomes "us_gold.lexicon"; a path without the .json ending just gets the new one
// added.
QString DataResourcesUtil::prebuiltTablePath(const QString& dictionaryPath)
{
    QString path = dictionaryPath;
    if (path.endsWith(QLatin1String(".json")))
        path.chop(5);
    return path + QStringLiteral(".lexicon");
}

LexiconTable DataResourcesUtil::buildTable(const QByteArray& dictionary)
{
    LexiconTable table =
        LexiconTable::fromDictionary(Lexicon::addingCaseVariants(parseDictionary(dictionary)));
    // The stamp is taken from the raw source bytes, not from the widened dictionary, because
    // prebuiltTable compares it with the stamp of the file as read.
    table.setSourceStamp(LexiconTable::stampOf(dictionary));
    return table;
}

LexiconTable DataResourcesUtil::readTable(const QString& dictionaryPath)
{
    QFile file(dictionaryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Mapped, not copied: with a prebuilt table the source is only hashed.
    const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    // fromRawData does not copy, so source is valid only while file is alive and mapped. An empty
    // file or a failed mapping falls back to reading.
    const QByteArray source =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()) : file.readAll();
    if (auto table = prebuiltTable(dictionaryPath, source))
        return std::move(*table);
    return buildTable(source);
}

std::optional<LexiconTable> DataResourcesUtil::prebuiltTable(const QString& dictionaryPath,
                                                             const QByteArray& source)
{
    auto table = LexiconTable::fromFile(prebuiltTablePath(dictionaryPath));
    // A table built from other source bytes is refused, so after an edit to the JSON the caller
    // builds anew instead of using old readings.
    if (!table || table->sourceStamp() != LexiconTable::stampOf(source))
        return std::nullopt;
    return table;
}

LexiconTable DataResourcesUtil::goldTable(bool british, const std::optional<QString>& resourceDirectory)
{
    const auto folder = folderFor(resourceDirectory);
    return folder ? readTable(QDir(*folder).filePath(fileName(british, true))) : LexiconTable();
}

LexiconTable DataResourcesUtil::silverTable(bool british, const std::optional<QString>& resourceDirectory)
{
    const auto folder = folderFor(resourceDirectory);
    return folder ? readTable(QDir(*folder).filePath(fileName(british, false))) : LexiconTable();
}

// Gives the parsed file as it is, without the case variants that buildTable adds.
nlohmann::json DataResourcesUtil::goldLexicon(bool british, const std::optional<QString>& resourceDirectory)
{
    return load(british ? QStringLiteral("gb_gold.json") : QStringLiteral("us_gold.json"), resourceDirectory);
}

nlohmann::json DataResourcesUtil::silverLexicon(bool british, const std::optional<QString>& resourceDirectory)
{
    return load(british ? QStringLiteral("gb_silver.json") : QStringLiteral("us_silver.json"),
                resourceDirectory);
}

} // namespace vz::tindrel
