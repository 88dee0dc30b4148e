#pragma once
// Requests and articles for the bridge's tests.

#include "browser-bridge/BrowserArticleCoding.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <ostream>

// Readable failure output for text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vz::test {

inline nlohmann::json articleJson(const char* title = "A title", const char* text = "Some article text.")
{
    return {{"url", "https://example.com/a"},
            {"title", title},
            {"contentHTML", "<p>Some article text.</p>"},
            {"textContent", text}};
}

inline nlohmann::json requestJson(nlohmann::json article = articleJson())
{
    return {{"type", "browserArticle.readNow"}, {"requestID", "r-1"}, {"article", std::move(article)}};
}

inline QByteArray bytes(const nlohmann::json& json)
{
    return QByteArray::fromStdString(json.dump());
}

} // namespace vz::test
