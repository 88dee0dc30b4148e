#pragma once
// The few typed preference reads and writes this subsystem needs. The application wires
// it to its preferences domain; tests use the in-memory form. A value of another type
// reads as absent.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vz {

class PreferenceValues {
public:
    virtual ~PreferenceValues() = default;
    virtual bool contains(const QString& key) const = 0;
    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    virtual std::optional<QStringList> stringList(const QString& key) const = 0;
    // Integers and doubles both read as a double.
    virtual std::optional<double> number(const QString& key) const = 0;
    virtual void setData(const QString& key, const QByteArray& value) = 0;
    virtual void setStringList(const QString& key, const QStringList& value) = 0;
    virtual void setNumber(const QString& key, double value) = 0;
    virtual void remove(const QString& key) = 0;
};

class InMemoryPreferenceValues : public PreferenceValues {
public:
    bool contains(const QString& key) const override { return m_values.contains(key); }
    std::optional<QByteArray> data(const QString& key) const override
    {
        auto v = m_values.value(key);
        return v.typeId() == QMetaType::QByteArray ? std::optional(v.toByteArray()) : std::nullopt;
    }
    std::optional<QStringList> stringList(const QString& key) const override
    {
        auto v = m_values.value(key);
        return v.typeId() == QMetaType::QStringList ? std::optional(v.toStringList()) : std::nullopt;
    }
    std::optional<double> number(const QString& key) const override
    {
        auto v = m_values.value(key);
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
            v.typeId() == QMetaType::Int)
            return v.toDouble();
        return std::nullopt;
    }
    void setData(const QString& key, const QByteArray& value) override { m_values.insert(key, value); }
    void setStringList(const QString& key, const QStringList& value) override { m_values.insert(key, value); }
    void setNumber(const QString& key, double value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }
    // Raw access for tests that plant values of other types.
    void setRaw(const QString& key, const QVariant& value) { m_values.insert(key, value); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace vz
