#pragma once
// What the About and notices window shows, as values for its Qt Quick view: the heading, the version and
// installation lines, what this installation says of the Kokoro voice, the sections and the notices (each
// built when a page first needs it).

#include "Vevozozu/shell/InterfaceIdentifiers.h"

#include <QObject>
#include <QVariantMap>

namespace vz {

class ThirdPartyNoticeCatalog;
struct ThirdPartyNotice;

class AboutNoticesViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
    Q_PROPERTY(QString installedPath READ installedPath CONSTANT)
    Q_PROPERTY(QString kokoroVoiceNote READ kokoroVoiceNote CONSTANT)
public:
    // `kokoroVoiceNote`: why this installation plays no Kokoro voice and how to get it; empty when it has
    // one.
    AboutNoticesViewModel(const ThirdPartyNoticeCatalog& catalog, AppIdentityDiagnostics identity,
                          QString kokoroVoiceNote = {}, QObject* parent = nullptr);

    QString title() const;
    QString versionLabel() const;
    QString installedPath() const { return m_identity.installedPath; }
    const QString& kokoroVoiceNote() const { return m_kokoroVoiceNote; }

    // {id, title, subtitle, accessibleName}
    Q_INVOKABLE QVariantMap section(const QString& id) const;
    Q_INVOKABLE QVariantList sectionNotices(const QString& id) const;
    // {id, title, summary, attributions, voiceLicenseNotes, sourceLinks, metadataSectionTitle, metadata,
    //  legalDocuments}
    Q_INVOKABLE QVariantMap notice(const QString& id) const;

    static QVariantMap toVariant(const ThirdPartyNotice& notice);

private:
    const ThirdPartyNoticeCatalog& m_catalog;
    AppIdentityDiagnostics m_identity;
    QString m_kokoroVoiceNote;
};

} // namespace vz
