// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/PrettyJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace skerra::PrettyJson {

namespace {

// Turns a JSON value into indented text, with each object member and array item on its own line
// and two spaces per nesting level. The public write starts the recursive write at level 0, and
// that one appends to a single shared string, passing strings to writeString and floating-point
// numbers to writeDouble. Nothing is returned on the way down, so the order of the appends is the
// order of the output.
void writeString(const std::string& text, std::string& out) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // and count as a control character. As unsigned it is 195, so it passes through
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeDouble(double value, std::string& out) {
    // NaN fails both comparisons below and is written as 0.
    if (!std::isfinite(value)) {
        // JSON has no infinities; the trace never holds one, but a rectangle could.
        out += value > 0 ? "1.7976931348623157e+308" : value < 0 ? "-1.7976931348623157e+308" : "0";
        return;
    }
    // Whole numbers lose their fraction: 3.0 becomes 3 and -0.0 becomes 0. The bound keeps the
    // cast to long long within range; 1e15 itself goes to to_chars.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        out += std::to_string(static_cast<long long>(value));
        return;
    }
    char buffer[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The indent is the level of the value's own closing bracket; its items sit one level deeper. An
// array holding 1 at level 0 puts the 1 after two spaces and the bracket at column 0.
void write(const nlohmann::json& value, int indent, std::string& out) {
    const auto newline = [&](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        // nlohmann's objects are ordered maps: keys already come in ascending byte order.
        for (const auto& [key, item] : value.items()) {
            if (!first) {
                out += ',';
            }
            first = false;
            newline(indent + 1);
            writeString(key, out);
            out += " : ";
            write(item, indent + 1, out);
        }
        newline(indent);
        out += '}';
        return;
    }
    case nlohmann::json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            newline(indent + 1);
            write(item, indent + 1, out);
        }
        newline(indent);
        out += ']';
        return;
    }
    case nlohmann::json::value_t::string:
        writeString(value.get_ref<const std::string&>(), out);
        return;
    case nlohmann::json::value_t::number_float:
        writeDouble(value.get<double>(), out);
        return;
    default:
        // Null, booleans and integers have no layout of their own, so the library's compact form
        // serves.
        out += value.dump();
        return;
    }
}

} // namespace

std::string write(const nlohmann::json& value) {
    std::string out;
    write(value, 0, out);
    return out;
}

} // namespace skerra::PrettyJson
