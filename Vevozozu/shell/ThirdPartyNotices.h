#pragma once
// The notices of the outside components this build links or carries (libraries, model weights, data),
// with their licences: a catalogue in the resource folder ("ThirdPartyNotices/notices.json", one entry
// per component with the file names of its legal texts), the legal texts beside it, and the Debian
// package versions the build was made with ("package-versions.json", written when the build is
// configured). Each notice is built on first request and kept; a notice resource that is missing or
// malformed is a damaged build and stops the program with a message.

#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "shared-identity/Result.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vz {

struct ThirdPartyNotice {
    struct SourceLink {
        QString title;
        QUrl url;
        bool operator==(const SourceLink&) const = default;
    };
    struct LegalDocument {
        QString title;
        QString text;
        bool operator==(const LegalDocument&) const = default;
    };
    struct Metadata {
        QString title;
        QString value;
        bool operator==(const Metadata&) const = default;
    };
    struct VoiceLicenseNote {
        QStringList voiceIDs;
        QString credit;
        QString licenseName;
        QUrl licenseURL;
        bool operator==(const VoiceLicenseNote&) const = default;
    };

    QString id;
    QString title;
    QString summary;
    QStringList attributions;
    std::vector<SourceLink> sourceLinks;
    std::vector<LegalDocument> legalDocuments;
    QString metadataSectionTitle;
    std::vector<Metadata> metadata;
    std::vector<VoiceLicenseNote> voiceLicenseNotes;
    // Shared-library names (wildcards) of the component; empty for compiled-in code and data.
    QStringList libraries;
    bool operator==(const ThirdPartyNotice&) const = default;
};

struct AboutNoticesSection {
    QString id;
    QString title;
    QString subtitle;
    QStringList noticeIDs;
    bool operator==(const AboutNoticesSection&) const = default;
};

class ThirdPartyNoticeCatalog {
public:
    static inline const QString subdirectory = QStringLiteral("ThirdPartyNotices");

    // Reads the catalogue (not yet the legal texts); the error says what is wrong.
    static Result<ThirdPartyNoticeCatalog, QString> load(const ApplicationResourceBundle& bundle);
    // The catalogue of this process's resource bundle; stops the program when it cannot be read.
    static const ThirdPartyNoticeCatalog& shared();

    const std::vector<AboutNoticesSection>& sections() const { return m_sections; }
    const AboutNoticesSection* section(const QString& id) const;
    const QStringList& noticeIDs() const { return m_noticeIDs; }
    bool contains(const QString& id) const { return m_entries.contains(id); }

    // Builds the notice, reading its legal texts; the error names the missing file.
    Result<ThirdPartyNotice, QString> build(const QString& id) const;
    // The notice, built on first request and kept (any thread); stops the program when it cannot be built.
    const ThirdPartyNotice& notice(const QString& id) const;
    // How many notices have been built so far.
    int builtCount() const;

    // The linked library names that no notice covers (toolchain runtime libraries aside).
    QStringList uncoveredLibraries(const QStringList& neededLibraries) const;
    // Notices naming libraries that none of the given names matches.
    QStringList unlinkedNotices(const QStringList& neededLibraries) const;

    ThirdPartyNoticeCatalog(ThirdPartyNoticeCatalog&&) noexcept;
    ~ThirdPartyNoticeCatalog();

private:
    ThirdPartyNoticeCatalog() = default;
    // "Package identifier", "Package manifest SHA-256" and one digest row per file of a bundled package.
    Result<std::vector<ThirdPartyNotice::Metadata>, QString> assetPackageRows(const QString& packageID) const;
    struct Entry;
    ApplicationResourceBundle m_bundle{QString()};
    std::vector<AboutNoticesSection> m_sections;
    QStringList m_noticeIDs;
    QHash<QString, std::shared_ptr<const Entry>> m_entries;
    QHash<QString, QString> m_packageVersions;
    mutable std::unique_ptr<std::mutex> m_mutex = std::make_unique<std::mutex>();
    mutable std::map<QString, std::unique_ptr<const ThirdPartyNotice>> m_built;
};

// The version line of the About window: "Version 0.1.0 (build)", "Version 0.1.0", or
// "Local development build" without a version.
QString aboutVersionLabel(const std::optional<QString>& shortVersion,
                          const std::optional<QString>& buildNumber);

} // namespace vz
