// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiFixture.h"

#include <cmath>
#include <fstream>
#include <system_error>

namespace skerra::atspi {

using nlohmann::json;

std::variant<AtspiFixture, std::string> AtspiFixture::read(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::ifstream in(path);
    if (!in) {
        return name + ": cannot be read";
    }
    const json document = json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        return name + ": not JSON";
    }
    if (!document.is_object()) {
        return name + ": not a fixture (expected an object with \"at\" and \"calls\")";
    }
    AtspiFixture fixture;
    const auto at = document.find("at");
    if (at == document.end() || !at->is_array() || at->size() != 2 || !(*at)[0].is_number() ||
        !(*at)[1].is_number() || !std::isfinite((*at)[0].get<double>()) ||
        !std::isfinite((*at)[1].get<double>())) {
        return name + ": \"at\" is not a point [x, y]";
    }
    fixture.at = Point{(*at)[0].get<double>(), (*at)[1].get<double>()};
    if (const auto textCursor = document.find("textCursor"); textCursor != document.end()) {
        if (!textCursor->is_boolean()) {
            return name + ": \"textCursor\" is not true or false";
        }
        fixture.textCursor = textCursor->get<bool>();
    }
    const auto calls = document.find("calls");
    if (calls == document.end() || !calls->is_array()) {
        return name + ": \"calls\" is not a list of recorded calls";
    }
    fixture.calls = *calls;
    return fixture;
}

std::optional<std::string> AtspiFixture::write(const std::filesystem::path& path) const {
    const std::filesystem::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        // One call a line: a fixture reads and diffs as a list of requests.
        out << "{\"at\": " << json::array({at.x, at.y}).dump()
            << ", \"textCursor\": " << (textCursor ? "true" : "false") << ", \"calls\": [\n";
        for (std::size_t i = 0; i < calls.size(); ++i) {
            out << "  " << calls[i].dump() << (i + 1 < calls.size() ? ",\n" : "\n");
        }
        out << "]}\n";
        if (!out) {
            return path.string() + ": cannot be written";
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        return path.string() + ": " + error.message();
    }
    return std::nullopt;
}

} // namespace skerra::atspi
