#include "Vevozozu/shell/ThirdPartyNotices.h"

#include "Vevozozu/engine-assets/AssetPackageCoding.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace vz {

struct ThirdPartyNoticeCatalog::Entry {
    nlohmann::json object;
};

namespace {

QString text(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QStringList texts(const nlohmann::json& object, const char* key)
{
    QStringList list;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return list;
    for (const auto& item : *it) {
        if (item.is_string())
            list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
}

const nlohmann::json& array(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json empty = nlohmann::json::array();
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

// Toolchain runtime and test-only libraries: part of the compiler and system, not components of ours.
bool isSystemRuntime(const QString& name)
{
    static const QRegularExpression runtime(
        QStringLiteral("^(ld-linux.*|libc\\.so.*|libm\\.so.*|libstdc\\+\\+\\.so.*|libgcc_s\\.so.*|libgomp\\."
                       "so.*|libpthread\\.so.*|"
                       "libdl\\.so.*|librt\\.so.*|libgtest.*|libgmock.*|libbenchmark.*)$"));
    return runtime.match(name).hasMatch();
}

bool matchesAny(const QString& name, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

Result<std::vector<ThirdPartyNotice::Metadata>, QString>
provenanceRows(const ApplicationResourceBundle& bundle, const nlohmann::json& provenance)
{
    // "key=value" lines, written by the build from the copy it bundles.
    const QString file = text(provenance, "file");
    const auto content =
        bundle.resourceText(file, QStringLiteral("txt"), ThirdPartyNoticeCatalog::subdirectory);
    if (!content)
        return fail(QStringLiteral("Missing bundled third-party notice: %1.txt").arg(file));
    QHash<QString, QString> values;
    for (const QString& line : content->split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    std::vector<ThirdPartyNotice::Metadata> rows;
    for (const auto& row : array(provenance, "rows")) {
        const QString key = text(row, "key");
        const auto value = values.constFind(key);
        if (value == values.cend() || value->isEmpty())
            return fail(QStringLiteral("The bundled provenance %1.txt has no \"%2\".").arg(file, key));
        const bool unmodified = key == QLatin1String("modifications") && *value == QLatin1String("none");
        rows.push_back({text(row, "title"), unmodified ? QStringLiteral("None") : *value});
    }
    return rows;
}

} // namespace

ThirdPartyNoticeCatalog::ThirdPartyNoticeCatalog(ThirdPartyNoticeCatalog&&) noexcept = default;
ThirdPartyNoticeCatalog::~ThirdPartyNoticeCatalog() = default;

Result<ThirdPartyNoticeCatalog, QString>
ThirdPartyNoticeCatalog::load(const ApplicationResourceBundle& bundle)
{
    const auto catalogText =
        bundle.resourceText(QStringLiteral("notices"), QStringLiteral("json"), subdirectory);
    if (!catalogText)
        return fail(QStringLiteral("Missing bundled third-party notice: notices.json"));
    const std::string utf8 = catalogText->toStdString();
    const auto json = nlohmann::json::parse(utf8, nullptr, false);
    if (!json.is_object())
        return fail(QStringLiteral("Malformed bundled third-party notice catalogue."));

    ThirdPartyNoticeCatalog catalog;
    catalog.m_bundle = bundle;
    for (const auto& notice : array(json, "notices")) {
        const QString id = text(notice, "id");
        if (id.isEmpty() || text(notice, "title").isEmpty())
            return fail(QStringLiteral("Malformed bundled third-party notice catalogue."));
        if (catalog.m_entries.contains(id))
            return fail(QStringLiteral("The bundled third-party notice %1 is listed twice.").arg(id));
        catalog.m_noticeIDs.append(id);
        catalog.m_entries.insert(id, std::make_shared<const Entry>(Entry{notice}));
    }
    for (const auto& section : array(json, "sections")) {
        AboutNoticesSection s{text(section, "id"), text(section, "title"), text(section, "subtitle"), {}};
        const auto notices = section.find("notices");
        if (notices != section.end() && notices->is_string() && notices->get<std::string>() == "all")
            s.noticeIDs = catalog.m_noticeIDs;
        else
            s.noticeIDs = texts(section, "notices");
        for (const QString& id : s.noticeIDs) {
            if (!catalog.m_entries.contains(id))
                return fail(QStringLiteral("The section %1 names the unknown notice %2.").arg(s.id, id));
        }
        catalog.m_sections.push_back(std::move(s));
    }
    // Written when the build is configured; a build without it shows no package versions.
    if (const auto versions =
            bundle.resourceText(QStringLiteral("package-versions"), QStringLiteral("json"), subdirectory)) {
        const auto object = nlohmann::json::parse(versions->toStdString(), nullptr, false);
        if (object.is_object()) {
            for (const auto& [package, version] : object.items()) {
                if (version.is_string() && !version.get<std::string>().empty())
                    catalog.m_packageVersions.insert(QString::fromStdString(package),
                                                     QString::fromStdString(version.get<std::string>()));
            }
        }
    }
    return catalog;
}

const ThirdPartyNoticeCatalog& ThirdPartyNoticeCatalog::shared()
{
    static const ThirdPartyNoticeCatalog catalog = [] {
        auto loaded = load(ApplicationResourceBundle::shared());
        if (!loaded)
            qFatal("%s", qPrintable(loaded.error()));
        return std::move(loaded).value();
    }();
    return catalog;
}

const AboutNoticesSection* ThirdPartyNoticeCatalog::section(const QString& id) const
{
    for (const auto& s : m_sections) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

Result<ThirdPartyNotice, QString> ThirdPartyNoticeCatalog::build(const QString& id) const
{
    const auto entry = m_entries.value(id);
    if (!entry)
        return fail(QStringLiteral("There is no bundled third-party notice %1.").arg(id));
    const nlohmann::json& o = entry->object;
    ThirdPartyNotice notice;
    notice.id = id;
    notice.title = text(o, "title");
    notice.summary = text(o, "summary");
    notice.attributions = texts(o, "attributions");
    for (const auto& link : array(o, "sourceLinks"))
        notice.sourceLinks.push_back({text(link, "title"), QUrl(text(link, "url"))});
    for (const auto& document : array(o, "legalDocuments")) {
        const QString file = text(document, "file");
        const auto content = m_bundle.resourceText(file, QStringLiteral("txt"), subdirectory);
        if (!content)
            return fail(QStringLiteral("Missing bundled third-party notice: %1.txt").arg(file));
        notice.legalDocuments.push_back({text(document, "title"), *content});
    }
    notice.metadataSectionTitle = text(o, "metadataSectionTitle");
    for (const auto& row : array(o, "metadata"))
        notice.metadata.push_back({text(row, "title"), text(row, "value")});
    if (const auto provenance = o.find("provenance"); provenance != o.end() && provenance->is_object()) {
        if (auto rows = provenanceRows(m_bundle, *provenance); !rows)
            return fail(rows.error());
        else
            notice.metadata.insert(notice.metadata.end(), rows->begin(), rows->end());
    }
    if (const QString package = text(o, "debianPackage"); !package.isEmpty()) {
        const QString version = m_packageVersions.value(package);
        notice.metadata.push_back(
            {QStringLiteral("Debian package"), version.isEmpty() ? package : package + u' ' + version});
    }
    if (const QString package = text(o, "assetPackage"); !package.isEmpty()) {
        if (auto rows = assetPackageRows(package); !rows)
            return fail(rows.error());
        else
            notice.metadata.insert(notice.metadata.end(), rows->begin(), rows->end());
    }
    for (const auto& note : array(o, "voiceLicenseNotes"))
        notice.voiceLicenseNotes.push_back({texts(note, "voiceIDs"), text(note, "credit"),
                                            text(note, "licenseName"), QUrl(text(note, "licenseURL"))});
    notice.libraries = texts(o, "libraries");
    return notice;
}

Result<std::vector<ThirdPartyNotice::Metadata>, QString>
ThirdPartyNoticeCatalog::assetPackageRows(const QString& packageID) const
{
    // A bundle without the payload's catalogue (a test bundle) has nothing to show of it.
    const auto catalog =
        m_bundle.resourceText(QStringLiteral("asset-package-catalog"), QStringLiteral("json"));
    if (!catalog)
        return std::vector<ThirdPartyNotice::Metadata>{};
    auto decoded = decodeAssetPackageCatalog(QByteArrayView(catalog->toUtf8()));
    if (!decoded)
        return fail(QStringLiteral("The bundled asset package catalog is invalid: ") +
                    decoded.error().description());
    const AssetPackageManifest* manifest = decoded->package(packageID);
    if (!manifest)
        return fail(QStringLiteral("The bundled asset package catalog has no package ") + packageID + u'.');
    std::vector<ThirdPartyNotice::Metadata> rows{
        {QStringLiteral("Package identifier"), packageID},
        {QStringLiteral("Package manifest SHA-256"), manifest->canonicalSHA256()}};
    for (const AssetPackageFileDescriptor& file : manifest->files())
        rows.push_back({file.relativePath() + QStringLiteral(" SHA-256"), file.sha256()});
    return rows;
}

const ThirdPartyNotice& ThirdPartyNoticeCatalog::notice(const QString& id) const
{
    std::lock_guard lock(*m_mutex);
    auto it = m_built.find(id);
    if (it == m_built.end()) {
        auto built = build(id);
        if (!built)
            qFatal("%s", qPrintable(built.error()));
        it = m_built.emplace(id, std::make_unique<const ThirdPartyNotice>(std::move(built).value())).first;
    }
    return *it->second;
}

int ThirdPartyNoticeCatalog::builtCount() const
{
    std::lock_guard lock(*m_mutex);
    return int(m_built.size());
}

QStringList ThirdPartyNoticeCatalog::uncoveredLibraries(const QStringList& neededLibraries) const
{
    QStringList patterns;
    for (const auto& entry : m_entries)
        patterns += texts(entry->object, "libraries");
    QStringList uncovered;
    for (const QString& name : neededLibraries) {
        if (!isSystemRuntime(name) && !matchesAny(name, patterns) && !uncovered.contains(name))
            uncovered.append(name);
    }
    return uncovered;
}

QStringList ThirdPartyNoticeCatalog::unlinkedNotices(const QStringList& neededLibraries) const
{
    QStringList unlinked;
    for (const QString& id : m_noticeIDs) {
        const QStringList patterns = texts(m_entries.value(id)->object, "libraries");
        if (patterns.isEmpty())
            continue;
        const bool linked = std::any_of(neededLibraries.begin(), neededLibraries.end(),
                                        [&](const QString& name) { return matchesAny(name, patterns); });
        if (!linked)
            unlinked.append(id);
    }
    return unlinked;
}

QString aboutVersionLabel(const std::optional<QString>& shortVersion,
                          const std::optional<QString>& buildNumber)
{
    if (!shortVersion)
        return QStringLiteral("Local development build");
    if (buildNumber)
        return QStringLiteral("Version %1 (%2)").arg(*shortVersion, *buildNumber);
    return QStringLiteral("Version ") + *shortVersion;
}

} // namespace vz
