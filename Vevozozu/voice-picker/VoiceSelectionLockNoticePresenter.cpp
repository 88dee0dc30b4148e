#include "Vevozozu/voice-picker/VoiceSelectionLockNoticePresenter.h"

#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"

namespace vz {

namespace {

const QUrl noticeView(QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/VoiceSelectionLockNotice.qml"));

// What the notice view reads.
class LockNoticeContent final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString theme MEMBER theme CONSTANT)
public:
    LockNoticeContent(QString message, QString theme) : message(std::move(message)), theme(std::move(theme))
    {
    }
    QString message;
    QString theme;
};

} // namespace

VoiceSelectionLockNoticePresenter::VoiceSelectionLockNoticePresenter(QQmlEngine& engine, QWindow* owner,
                                                                     QObject* parent)
    : QObject(parent), m_popup(engine), m_owner(owner)
{
    installVoicePickerViews(engine);
}

void VoiceSelectionLockNoticePresenter::showNotice(const QString& message, const QRectF& anchor,
                                                   const QString& theme)
{
    m_popup.show(noticeView, new LockNoticeContent(message, theme), anchor,
                 QString::fromLatin1(voiceSelectionLockNoticeIdentifier), QStringLiteral("Voice locked"), {},
                 {.transientParent = m_owner});
}

} // namespace vz

#include "VoiceSelectionLockNoticePresenter.moc"
