#pragma once
// A reader of binary property lists ("bplist00") that maps one onto the JSON value the timeline
// reader checks. It trusts nothing in the data: every offset, count, length and reference is checked
// against the bytes that are there, so a reply from another process can only be refused, never
// crash or stall the reader.

#include "shared-identity/Result.h"

#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>

namespace vz::detail {

// Dictionaries, arrays, integers, reals, booleans and strings map to their JSON kinds (integers of up
// to 8 bytes as signed 64-bit values, as the format stores them); dates, data and identifiers become
// binary values, which no reader of ours accepts. Refused: anything but well-formed structure, a
// dictionary key that is not a string or repeats, text that is not valid UTF-16 or ASCII or that
// holds U+0000, nesting deeper than maximumDepth (this also ends reference cycles), and containers
// shared so often that the value would outgrow the data.
Result<nlohmann::json, QString> jsonFromBinaryPropertyList(QByteArrayView data, int maximumDepth);

} // namespace vz::detail
