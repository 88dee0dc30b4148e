#pragma once
// The Text Processing section: per-engine pronunciation overrides (the editor, its previews and the rule
// list), the switch of the optional speech-text normalisation, and the Discord + Vesktop Reader Helper
// with its five behaviours. Everything is the state's: the editor's fields and lists, the reader helper's
// assignments and the normalisation switch; this pane only decides what is enabled and how the preview
// result reads. The behaviour switches read the live assignment on every evaluation, matched by
// profile and behaviour, never a copy.

#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>
#include <memory>

namespace vz {

class AppState;
class VoicePreviews;

class TextProcessingPaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList backends READ backends CONSTANT)
    Q_PROPERTY(QString editorBackendID READ editorBackendID NOTIFY changed)
    Q_PROPERTY(QString previewVoiceLabel READ previewVoiceLabel NOTIFY changed)
    Q_PROPERTY(QString writtenText READ writtenText WRITE setWrittenText NOTIFY changed)
    Q_PROPERTY(QString spokenSubstitution READ spokenSubstitution WRITE setSpokenSubstitution NOTIFY changed)
    Q_PROPERTY(QString saveButtonTitle READ saveButtonTitle NOTIFY changed)
    Q_PROPERTY(bool hasEditorInput READ hasEditorInput NOTIFY changed)
    Q_PROPERTY(bool canTestOriginal READ canTestOriginal NOTIFY changed)
    Q_PROPERTY(bool canTestSubstitution READ canTestSubstitution NOTIFY changed)
    // {message, symbol, tone, progressing}; empty while no preview result is shown.
    Q_PROPERTY(QVariantMap previewIndicator READ previewIndicator NOTIFY changed)
    Q_PROPERTY(QString pronunciationStatus READ pronunciationStatus NOTIFY changed)
    // {id, writtenText, spokenSubstitution, isEnabled}
    Q_PROPERTY(QVariantList rules READ rules NOTIFY changed)
    Q_PROPERTY(QString emptyRulesText READ emptyRulesText CONSTANT)
    Q_PROPERTY(bool normalizationEnabled READ normalizationEnabled NOTIFY changed)
    Q_PROPERTY(QString normalizationDescription READ normalizationDescription CONSTANT)
    Q_PROPERTY(bool readerHelperEnabled READ readerHelperEnabled NOTIFY changed)
    // {id, title, detail, target, isEnabled, supportsReplacementText, replacementText, replacementEnabled}
    Q_PROPERTY(QVariantList behaviors READ behaviors NOTIFY changed)

public:
    // previews speak the editor's fields, over the same state.
    TextProcessingPaneModel(AppState& state, std::shared_ptr<VoicePreviews> previews,
                            QObject* parent = nullptr);
    ~TextProcessingPaneModel() override;

    QVariantList backends() const;
    QString editorBackendID() const;
    QString previewVoiceLabel() const;
    QString writtenText() const;
    void setWrittenText(const QString& text);
    QString spokenSubstitution() const;
    void setSpokenSubstitution(const QString& text);
    QString saveButtonTitle() const;
    // Either field holds more than white space (saving then asks for both).
    bool hasEditorInput() const;
    bool canTestOriginal() const;
    bool canTestSubstitution() const;
    QVariantMap previewIndicator() const;
    QString pronunciationStatus() const;
    QVariantList rules() const;
    static QString emptyRulesText();
    bool normalizationEnabled() const;
    static QString normalizationDescription();
    bool readerHelperEnabled() const;
    QVariantList behaviors() const;

    Q_INVOKABLE void selectBackend(const QString& backendID);
    Q_INVOKABLE void saveRule();
    Q_INVOKABLE void clearEditor();
    // Each test reads its field when it runs and speaks it with the editor engine's preview voice.
    Q_INVOKABLE void testOriginal();
    Q_INVOKABLE void testSubstitution();
    // A rule's buttons, by its id; the row's tests overwrite only the field they name.
    Q_INVOKABLE void setRuleEnabled(const QString& id, bool enabled);
    Q_INVOKABLE void editRule(const QString& id);
    Q_INVOKABLE void testRuleOriginal(const QString& id);
    Q_INVOKABLE void testRuleSubstitution(const QString& id);
    Q_INVOKABLE void deleteRule(const QString& id);
    Q_INVOKABLE void setNormalizationEnabled(bool enabled);
    Q_INVOKABLE void setReaderHelperEnabled(bool enabled);
    Q_INVOKABLE void setBehaviorEnabled(const QString& behaviorID, bool enabled);
    Q_INVOKABLE void setReplacementText(const QString& text);

private:
    void previewField(bool original);

    QPointer<AppState> m_state;
    std::shared_ptr<VoicePreviews> m_previews;
};

} // namespace vz
