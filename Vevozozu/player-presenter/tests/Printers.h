#pragma once
// Readable failure messages for the Qt values the tests compare.

#include <QRectF>
#include <QString>
#include <optional>
#include <ostream>

// The player views' test application brings its own QString printer.
#ifndef VZ_TEST_HAS_QSTRING_PRINTER
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
#endif
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << '(' << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ')';
}
QT_END_NAMESPACE
