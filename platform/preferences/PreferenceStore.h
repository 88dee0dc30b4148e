#pragma once
// User preferences of one domain ("com.vevozozu.app", or an app-group id shared with the helper).
// Values keep their type: reading a key with another type's getter gives nothing, as if it were absent.
// The one widening allowed is an integer read as a double.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace vz {

using PreferenceValue = std::variant<bool, qint64, double, QString, QStringList, QByteArray, QDateTime>;

class PreferenceStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PreferenceStore() override = default;

    virtual std::optional<PreferenceValue> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const PreferenceValue& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Keys holding a value of one of the supported types, sorted.
    virtual QStringList keys() const = 0;

    bool contains(const QString& key) const { return value(key).has_value(); }

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;

    void setBool(const QString& key, bool v) { setValue(key, PreferenceValue(v)); }
    void setInteger(const QString& key, qint64 v) { setValue(key, PreferenceValue(v)); }
    void setDouble(const QString& key, double v) { setValue(key, PreferenceValue(v)); }
    void setString(const QString& key, const QString& v) { setValue(key, PreferenceValue(v)); }
    void setStringList(const QString& key, const QStringList& v) { setValue(key, PreferenceValue(v)); }
    void setData(const QString& key, const QByteArray& v) { setValue(key, PreferenceValue(v)); }
    // An invalid date removes the key: there is nothing to keep.
    void setDate(const QString& key, const QDateTime& v);

signals:
    // A key was set to a different value or removed, here or (for the file store) by another process.
    // Emitted on the thread that made the change; external changes arrive on the store's thread.
    void valueChanged(const QString& key);
};

} // namespace vz
