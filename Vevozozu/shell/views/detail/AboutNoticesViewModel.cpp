/*
 * Turns the notice catalogue and the installation's identity into strings, maps and lists that QML
 * can read. A page asks for a section or a notice by its id; the lookup goes to the catalogue each
 * time, and toVariant flattens the found notice into nested maps. Nothing is cached, and an
 * unknown id gives an empty result, not an error.
 */
#include "Vevozozu/shell/views/detail/AboutNoticesViewModel.h"

#include "Vevozozu/shell/ThirdPartyNotices.h"
#include "shared-identity/ProductIdentity.h"

#ifndef VZ_APP_VERSION
#define VZ_APP_VERSION ""
#endif

namespace vz {

// The catalogue is kept by reference and must outlive this object; the identity and the note are
// the object's own.
AboutNoticesViewModel::AboutNoticesViewModel(const ThirdPartyNoticeCatalog& catalog,
                                             AppIdentityDiagnostics identity, QString kokoroVoiceNote,
                                             QObject* parent)
    : QObject(parent), m_catalog(catalog), m_identity(std::move(identity)),
      m_kokoroVoiceNote(std::move(kokoroVoiceNote))
{
}

QString AboutNoticesViewModel::title() const
{
    return QStringLiteral("About ") + QString(ProductIdentity::displayName);
}

QString AboutNoticesViewModel::versionLabel() const
{
    // An empty version or build number is passed on as nullopt, so the label's formatter can tell
    // a missing part from a given one. The build number is read from the environment at run time,
    // the version is fixed at compile time.
    const QString version = QStringLiteral(VZ_APP_VERSION);
    const QString build = qEnvironmentVariable("VEVOZOZU_BUILD_NUMBER");
    return aboutVersionLabel(version.isEmpty() ? std::nullopt : std::optional(version),
                             build.isEmpty() ? std::nullopt : std::optional(build));
}

QVariantMap AboutNoticesViewModel::section(const QString& id) const
{
    const AboutNoticesSection* s = m_catalog.section(id);
    if (!s)
        return {};
    return {{QStringLiteral("id"), s->id},
            {QStringLiteral("title"), s->title},
            {QStringLiteral("subtitle"), s->subtitle},
            {QStringLiteral("accessibleName"), s->title + QStringLiteral(", ") + s->subtitle}};
}

QVariantList AboutNoticesViewModel::sectionNotices(const QString& id) const
{
    QVariantList list;
    if (const AboutNoticesSection* s = m_catalog.section(id)) {
        // The section's own order is kept. An id that the catalogue does not hold still takes a
        // place in the list, as an empty map.
        for (const QString& noticeID : s->noticeIDs)
            list.append(notice(noticeID));
    }
    return list;
}

QVariantMap AboutNoticesViewModel::notice(const QString& id) const
{
    if (!m_catalog.contains(id))
        return {};
    return toVariant(m_catalog.notice(id));
}

// The keys are the names by which QML reads the values, so a renamed key has to be renamed in the
// view too. Voice ids are joined into one string: "a" and "b" become "a, b".
QVariantMap AboutNoticesViewModel::toVariant(const ThirdPartyNotice& notice)
{
    QVariantList voices, links, metadata, documents;
    for (const auto& v : notice.voiceLicenseNotes)
        voices.append(QVariantMap{{"voiceIDs", v.voiceIDs.join(QStringLiteral(", "))},
                                  {"credit", v.credit},
                                  {"licenseName", v.licenseName},
                                  {"licenseURL", v.licenseURL}});
    for (const auto& l : notice.sourceLinks)
        links.append(QVariantMap{{"title", l.title}, {"url", l.url}});
    for (const auto& m : notice.metadata)
        metadata.append(QVariantMap{{"title", m.title}, {"value", m.value}});
    for (const auto& d : notice.legalDocuments)
        documents.append(QVariantMap{{"title", d.title}, {"text", d.text}});
    return {{"id", notice.id},
            {"title", notice.title},
            {"summary", notice.summary},
            {"attributions", notice.attributions},
            {"voiceLicenseNotes", voices},
            {"sourceLinks", links},
            {"metadataSectionTitle", notice.metadataSectionTitle},
            {"metadata", metadata},
            {"legalDocuments", documents}};
}

} // namespace vz
