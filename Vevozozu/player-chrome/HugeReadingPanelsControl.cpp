/*
 * Turns the selected side pane of a reading session into button texts and menu rows, and turns
 * menu clicks back into calls on that session. The free functions work from the selection alone,
 * and the model feeds them the session's current pane on each read, so it stores no copy of the
 * selection. The only state the model keeps is whether the menu is open. Session changes are
 * passed on as changed(), while the open state has its own signal.
 */
#include "Vevozozu/player-chrome/HugeReadingPanelsControl.h"

#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "shared-identity/ProductIdentity.h"

#include <QVariantMap>

namespace vz {

namespace {

HugeReadingPanelsControlLabel paneLabel(HugeReadingSidePane pane)
{
    switch (pane) {
    case HugeReadingSidePane::playlist:
        return {QStringLiteral("Playlist"), QStringLiteral("text.line.first.and.arrowtriangle.forward"),
                QStringLiteral("Playlist")};
    case HugeReadingSidePane::playbackStatistics:
        return {QStringLiteral("Playback Statistics"), QStringLiteral("chart.bar.xaxis"),
                QStringLiteral("Playback Statistics")};
    case HugeReadingSidePane::experiments:
        return {QStringLiteral("Experiments"), QStringLiteral("flask"), QStringLiteral("Experiments")};
    }
    // Reached only by a value outside the three panes. With no default case, a compiler that
    // checks enum switches can point out a new pane that has no label.
    return {};
}

} // namespace

HugeReadingPanelsControlLabel hugeReadingPanelsControlLabel(std::optional<HugeReadingSidePane> selected)
{
    if (!selected)
        return {QStringLiteral("Panels"), QStringLiteral("sidebar.right"), QStringLiteral("Hidden")};
    return paneLabel(*selected);
}

std::vector<HugeReadingPanelsMenuRow> hugeReadingPanelsMenuRows(std::optional<HugeReadingSidePane> selected)
{
    std::vector<HugeReadingPanelsMenuRow> rows;
    for (HugeReadingSidePane pane : hugeReadingSidePanes) {
        const HugeReadingPanelsControlLabel label = paneLabel(pane);
        rows.push_back({label.title, label.symbolName, pane});
    }
    // Hide Panel comes last, so the pane rows keep the same indexes whether or not a pane is
    // shown.
    if (selected)
        rows.push_back({QStringLiteral("Hide Panel"), QStringLiteral("xmark"), std::nullopt});
    return rows;
}

QString hugeReadingPanelsButtonIdentifier()
{
    return QString(ProductIdentity::identifierToken) + QStringLiteral(".huge-reader-panels-button");
}

HugeReadingPanelsControlModel::HugeReadingPanelsControlModel(HugeReadingSession& session,
                                                             HugeReadingPanelsPopoverPresenting* popover,
                                                             QObject* parent)
    : QObject(parent), m_session(&session), m_popover(popover)
{
    connect(&session, &HugeReadingSession::changed, this, &HugeReadingPanelsControlModel::changed);
}

HugeReadingPanelsControlLabel HugeReadingPanelsControlModel::label() const
{
    // The session is held in a QPointer that turns null once the session is destroyed, and the
    // control then reads as Hidden.
    return hugeReadingPanelsControlLabel(m_session ? m_session->selectedSidePane() : std::nullopt);
}

bool HugeReadingPanelsControlModel::isSelected() const
{
    return m_session && m_session->selectedSidePane().has_value();
}

QString HugeReadingPanelsControlModel::paneName() const
{
    // Also covers a destroyed session, so both dereferences below are sound.
    if (!isSelected())
        return {};
    switch (*m_session->selectedSidePane()) {
    case HugeReadingSidePane::playlist:
        return QStringLiteral("playlist");
    case HugeReadingSidePane::playbackStatistics:
        return QStringLiteral("playbackStatistics");
    case HugeReadingSidePane::experiments:
        return QStringLiteral("experiments");
    }
    return {};
}

void HugeReadingPanelsControlModel::closePane()
{
    if (m_session)
        m_session->closeSidePane();
}

QVariantList HugeReadingPanelsControlModel::rows() const
{
    QVariantList list;
    for (const HugeReadingPanelsMenuRow& row :
         hugeReadingPanelsMenuRows(m_session ? m_session->selectedSidePane() : std::nullopt))
        list.append(QVariantMap{{QStringLiteral("title"), row.title},
                                {QStringLiteral("symbolName"), row.symbolName}});
    return list;
}

void HugeReadingPanelsControlModel::toggle(const QRectF& anchor)
{
    // Kept in a local because setPresented changes m_isPresented before the popover branch needs
    // the old answer.
    const bool opening = !m_isPresented;
    setPresented(opening);
    if (!m_popover)
        return;
    if (opening)
        m_popover->present(*this, anchor);
    else
        m_popover->dismiss();
}

void HugeReadingPanelsControlModel::choose(int row)
{
    if (!m_session)
        return;
    // The rows are built again from the current selection, so the index must come from a menu
    // showing that same selection. With a pane shown, row 3 is Hide Panel; with none shown, row 3
    // is out of range and is ignored.
    const auto rows = hugeReadingPanelsMenuRows(m_session->selectedSidePane());
    if (row < 0 || row >= int(rows.size()))
        return;
    if (const auto pane = rows[size_t(row)].pane)
        m_session->showSidePane(*pane);
    else
        m_session->closeSidePane();
    setPresented(false);
    if (m_popover)
        m_popover->dismiss();
}

void HugeReadingPanelsControlModel::popoverClosed()
{
    // Only the flag changes here, as the window is already going away.
    setPresented(false);
}

void HugeReadingPanelsControlModel::setPresented(bool presented)
{
    // Keeps isPresentedChanged to real changes, so a close reported twice emits once.
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    emit isPresentedChanged();
}

} // namespace vz
