#pragma once
// What every pane of the settings window shares: the pane's one change signal, raised whenever a field
// of the state groups it watches changes (its views re-read everything then), the default marks the
// panes put after a choice, and the option records the views list. A pane keeps no setting of its own.

#include "Vevozozu/app-state/records/RawValues.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>

namespace vz {

class SettingsPaneModel : public QObject {
    Q_OBJECT
public:
    explicit SettingsPaneModel(QObject* parent = nullptr) : QObject(parent) {}

    // "<title> · Default".
    static QString withDefaultMark(const QString& title);
    // "Default: On" / "Default: Off".
    static QString defaultSwitchCaption(bool on);
    // One choice of a picker or menu, as the views read it: {value, title, summary}.
    static QVariantMap option(const QString& value, const QString& title, const QString& summary = {});

    // The choice's title, with the default mark on the baseline.
    template <class E> static QString displayTitle(E value, E baseline)
    {
        return value == baseline ? withDefaultMark(title(value)) : title(value);
    }
    // The cases in the given order as options, titled by displayTitle, summarised when a summary is given.
    template <HasRawValues E, class Cases>
    static QVariantList options(const Cases& cases, E baseline, QString (*summaryOf)(E) = nullptr)
    {
        QVariantList list;
        for (E c : cases)
            list.append(option(rawValue(c), displayTitle(c, baseline), summaryOf ? summaryOf(c) : QString()));
        return list;
    }

signals:
    void changed();

protected:
    // Every notifying property of these objects raises changed().
    void observe(std::initializer_list<QObject*> sources);

private slots:
    void sourceChanged() { emit changed(); }
};

} // namespace vz
