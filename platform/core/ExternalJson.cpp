#include "platform/core/ExternalJson.h"

namespace vz {

namespace {

using nlohmann::json;

// A first pass that builds nothing: it stops at the first error, or at the first value deeper than the
// limit, and says where.
class Screening final : public nlohmann::json_sax<json> {
public:
    explicit Screening(int limit) : m_limit(limit) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t position, const std::string&, const json::exception& error) override
    {
        m_error = ExternalJsonError{
            error.id == 406 ? QStringLiteral("it holds a number too large to read (at byte %1)").arg(position)
                            : QStringLiteral("it is not valid JSON (at byte %1)").arg(position)};
        return false;
    }

    const std::optional<ExternalJsonError>& error() const { return m_error; }

private:
    bool enter()
    {
        if (++m_depth <= m_limit)
            return true;
        m_error = ExternalJsonError{QStringLiteral("it nests deeper than %1 levels").arg(m_limit)};
        return false;
    }
    bool leave()
    {
        --m_depth;
        return true;
    }

    int m_limit;
    int m_depth = 0;
    std::optional<ExternalJsonError> m_error;
};

} // namespace

Result<json, ExternalJsonError> parseExternalJson(QByteArrayView text, int depthLimit)
{
    Screening screening(depthLimit);
    if (!json::sax_parse(text.begin(), text.end(), &screening)) {
        if (screening.error())
            return fail(*screening.error());
        return fail(ExternalJsonError{QStringLiteral("it is not valid JSON")});
    }
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return fail(ExternalJsonError{QStringLiteral("it is not valid JSON")});
    return value;
}

} // namespace vz
