/*
 * Reads foreign JSON text in a single pass: the library's parser reports each token to Building,
 * which checks nesting and errors in Screening and hands accepted tokens to the library's value
 * builder. Either side can end the read by returning false. The reason stays in Screening until
 * parseExternalJson turns it into the failed Result, and a half-built value is dropped with the
 * function's locals.
 */
#include "platform/core/ExternalJson.h"

namespace vz {

namespace {

using nlohmann::json;

// The checks: the first error, or the first value deeper than the limit, and where.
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
        // Overflow and bad syntax both arrive here, and only the library's exception id tells them
        // apart: 406 is its out-of-range number, as for 1e400.
        m_error = ExternalJsonError{
            error.id == 406 ? QStringLiteral("it holds a number too large to read (at byte %1)").arg(position)
                            : QStringLiteral("it is not valid JSON (at byte %1)").arg(position)};
        return false;
    }

    const std::optional<ExternalJsonError>& error() const { return m_error; }

private:
    // Counts the container before it is opened. With a limit of 2, "[[" reaches depth 2 and
    // passes, and a third "[" makes 3 and ends the read. Plain values do not count, so a limit of
    // 0 still accepts a bare number.
    bool enter()
    {
        if (++m_depth <= m_limit)
            return true;
        m_error = ExternalJsonError{QStringLiteral("it nests deeper than %1 levels").arg(m_limit)};
        return false;
    }
    bool leave()
    {
        // Undoes enter() for a closed container, so siblings do not add up: "[[],[]]" peaks at 2.
        --m_depth;
        return true;
    }

    int m_limit;
    int m_depth = 0;
    std::optional<ExternalJsonError> m_error;
};

// The value itself, built by the library's own builder, behind the same checks.
class Building {
public:
    // The false turns off the builder's exceptions. The builder keeps a reference to value, which
    // must therefore outlive this object.
    Building(json& value, int limit) : m_builder(value, false), m_screening(limit) {}

    bool null() { return m_builder.null(); }
    bool boolean(bool v) { return m_builder.boolean(v); }
    bool number_integer(json::number_integer_t v) { return m_builder.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return m_builder.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s)
    {
        return m_builder.number_float(v, s);
    }
    bool string(json::string_t& v) { return m_builder.string(v); }
    bool binary(json::binary_t& v) { return m_builder.binary(v); }
    bool key(json::string_t& v) { return m_builder.key(v); }
    // Screening goes first: the && keeps a container beyond the limit from ever reaching the
    // builder.
    bool start_object(std::size_t n) { return m_screening.start_object(n) && m_builder.start_object(n); }
    bool end_object() { return m_screening.end_object() && m_builder.end_object(); }
    bool start_array(std::size_t n) { return m_screening.start_array(n) && m_builder.start_array(n); }
    bool end_array() { return m_screening.end_array() && m_builder.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& error)
    {
        // Goes to Screening instead of the builder, so one place holds the reason whichever check
        // failed.
        return m_screening.parse_error(position, token, error);
    }

    const std::optional<ExternalJsonError>& error() const { return m_screening.error(); }

private:
    nlohmann::detail::json_sax_dom_parser<json> m_builder;
    Screening m_screening;
};

} // namespace

Result<json, ExternalJsonError> parseExternalJson(QByteArrayView text, int depthLimit)
{
    // One pass: the value is built as the text is read, and the read stops at the first error or at the
    // first value deeper than the limit.
    json value;
    Building building(value, depthLimit);
    if (!json::sax_parse(text.begin(), text.end(), &building)) {
        // Guards the optional: a refusal without a recorded reason gets the general sentence
        // below.
        if (building.error())
            return fail(*building.error());
        return fail(ExternalJsonError{QStringLiteral("it is not valid JSON")});
    }
    return value;
}

} // namespace vz
