/*
 * Puts the voice browser into a popup window and supplies the QML engine with what the browser's
 * views need. The constructor installs the import path, the chrome module and the symbol provider,
 * so they are in place before show loads the view. Each show makes a new browser model over the
 * given state and hands it to the popup. The two ways of closing stay apart: the browser's own
 * close goes to the model, the window's to the popup.
 */
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"

#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/voice-picker/VoicePreviewBrowserModel.h"

#include <QHash>
#include <QQmlEngine>

namespace vz {

namespace {

const QUrl browserView(QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/VoicePreviewBrowserView.qml"));

QString symbolResource(const QString& name)
{
    // Maps symbol names to the base names of the picker's own SVG files and is built once, on the
    // first call. For example, "gearshape" gives ":/qt/qml/Vevozozu/VoicePicker/symbols/gear.svg".
    // A new entry needs a file of that name among the resources.
    static const QHash<QString, QString> own{
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("progress.indicator"), QStringLiteral("progress")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("arrow-clockwise")},
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("arrow-counterclockwise")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("speaker")},
        {QStringLiteral("ellipsis"), QStringLiteral("ellipsis")},
        {QStringLiteral("circle"), QStringLiteral("circle")},
        {QStringLiteral("waveform"), QStringLiteral("waveform")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("computer")},
        {QStringLiteral("memorychip"), QStringLiteral("memory")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("pause.circle"), QStringLiteral("pause-circle")},
        // The voice toolbar, its popovers and its sheet.
        {QStringLiteral("gearshape"), QStringLiteral("gear")},
        {QStringLiteral("cpu"), QStringLiteral("cpu")},
        {QStringLiteral("gauge.with.dots.needle.0percent"), QStringLiteral("gauge-0")},
        {QStringLiteral("gauge.with.dots.needle.33percent"), QStringLiteral("gauge-33")},
        {QStringLiteral("gauge.with.dots.needle.50percent"), QStringLiteral("gauge-50")},
        {QStringLiteral("gauge.with.dots.needle.67percent"), QStringLiteral("gauge-67")},
        {QStringLiteral("gauge.with.dots.needle.100percent"), QStringLiteral("gauge-100")},
        {QStringLiteral("play.circle"), QStringLiteral("play-circle")},
        {QStringLiteral("waveform.badge.plus"), QStringLiteral("waveform-plus")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("checkmark-circle")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("warning-triangle")},
        {QStringLiteral("slash.circle"), QStringLiteral("slash-circle")},
        {QStringLiteral("trash"), QStringLiteral("trash")},
        {QStringLiteral("bolt"), QStringLiteral("bolt")},
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral("xmark-octagon")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("drag-handle")},
    };
    // A name that is not in the table yields an empty string, which is the sign to fall back to
    // the player's symbols; an entry must therefore never have an empty value.
    const QString file = own.value(name);
    if (!file.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/VoicePicker/symbols/%1.svg").arg(file);
    return readNowSymbolResource(name); // play.fill, checkmark, xmark, pencil, chevrons, info.circle …
}

} // namespace

void installVoicePickerViews(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    registerReadNowPlayerChromeQmlModule();
    // This function runs for every window made over an engine, so the check keeps the provider
    // already registered there instead of replacing it. The engine takes ownership of the new
    // provider, which is why nothing here deletes it.
    if (!engine.imageProvider(QStringLiteral("voicePickerSymbol")))
        engine.addImageProvider(QStringLiteral("voicePickerSymbol"),
                                new ReadNowSymbolImageProvider(symbolResource));
}

UnifiedVoicePickerQtWindow::UnifiedVoicePickerQtWindow(QQmlEngine& engine,
                                                       std::shared_ptr<VoicePreviews> previews)
    : m_popup(engine), m_previews(std::move(previews))
{
    installVoicePickerViews(engine);
}

bool UnifiedVoicePickerQtWindow::show(AppState& state, const QRectF& anchor,
                                      std::function<void()> closeAction, std::function<void()> closedOnItsOwn)
{
    // A fresh model per show means that no rows or callbacks carry over from an earlier
    // presentation. closeAction is moved into the model, so the browser's close button and a
    // successful voice selection both end there.
    auto* model = new VoicePreviewBrowserModel(state, m_previews, std::move(closeAction));
    return m_popup.show(browserView, model, anchor, QString::fromLatin1(unifiedVoicePickerIdentifier),
                        QStringLiteral("Choose a Voice"), std::move(closedOnItsOwn));
}

void UnifiedVoicePickerQtWindow::close()
{
    m_popup.close();
}

} // namespace vz
