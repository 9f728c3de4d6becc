// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiFixture.h"

#include "skerra/capture/atspi/PointerContextJson.h"

#include <cmath>
#include <fstream>
#include <system_error>

namespace skerra::atspi {

using nlohmann::json;

namespace {

// The compositor's report in `document`, when it holds one; what is wrong with it when it is
// not a report.
std::optional<std::string> readCompositor(const json& document, AtspiFixture& fixture) {
    const auto compositor = document.find("compositor");
    // A fixture without this member is valid: `compositor` stays unset and no error is returned.
    if (compositor == document.end()) {
        return std::nullopt;
    }
    auto read = PointerContextJson::fromJson(*compositor);
    if (const auto* error = std::get_if<std::string>(&read)) {
        return "\"compositor\": " + *error;
    }
    fixture.compositor = std::get<PointerContext>(read);
    return std::nullopt;
}

// Starts with its own comma so that it can be placed straight after the "textCursor" member;
// without a report it adds nothing, and readCompositor() takes the missing member as no report.
std::string compositorMember(const AtspiFixture& fixture) {
    return fixture.compositor
               ? ", \"compositor\": " + PointerContextJson::toJson(*fixture.compositor).dump()
               : std::string();
}

} // namespace

// Stops at the first thing wrong and returns a message that starts with the path; a fixture is
// returned only when every check has passed.
std::variant<AtspiFixture, std::string> AtspiFixture::read(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::ifstream in(path);
    if (!in) {
        return name + ": cannot be read";
    }
    // With exceptions turned off, malformed or empty input gives a discarded value, tested next,
    // instead of throwing.
    const json document = json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        return name + ": not JSON";
    }
    if (!document.is_object()) {
        return name + ": not a fixture (expected an object with \"at\" and \"calls\")";
    }
    AtspiFixture fixture;
    const auto at = document.find("at");
    // The order matters: the size and both types are checked before get<double>(), which throws on
    // a value that is not a number. [10, 20.5] passes; [10] and ["10", 20] are refused.
    if (at == document.end() || !at->is_array() || at->size() != 2 || !(*at)[0].is_number() ||
        !(*at)[1].is_number() || !std::isfinite((*at)[0].get<double>()) ||
        !std::isfinite((*at)[1].get<double>())) {
        return name + ": \"at\" is not a point [x, y]";
    }
    fixture.at = Point{(*at)[0].get<double>(), (*at)[1].get<double>()};
    // Optional: when absent, the fixture keeps its default.
    if (const auto textCursor = document.find("textCursor"); textCursor != document.end()) {
        if (!textCursor->is_boolean()) {
            return name + ": \"textCursor\" is not true or false";
        }
        fixture.textCursor = textCursor->get<bool>();
    }
    if (const auto error = readCompositor(document, fixture)) {
        return name + ": " + *error;
    }
    const auto calls = document.find("calls");
    if (calls == document.end() || !calls->is_array()) {
        return name + ": \"calls\" is not a list of recorded calls";
    }
    fixture.calls = *calls;
    return fixture;
}

std::optional<std::string> AtspiFixture::write(const std::filesystem::path& path) const {
    // Written beside the target, "a.json" as "a.json.part", so the rename stays within one
    // directory and an existing fixture is not truncated while the new one is written.
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The stream lives in this block so that it is flushed and closed before the rename.
        std::ofstream out(temporary, std::ios::trunc);
        // One call a line: a fixture reads and diffs as a list of requests.
        out << "{\"at\": " << json::array({at.x, at.y}).dump()
            << ", \"textCursor\": " << (textCursor ? "true" : "false") << compositorMember(*this)
            << ", \"calls\": [\n";
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // JSON allows no trailing comma: of three calls, the first two lines end in one and
            // the third does not.
            out << "  " << calls[i].dump() << (i + 1 < calls.size() ? ",\n" : "\n");
        }
        out << "]}\n";
        if (!out) {
            return path.string() + ": cannot be written";
        }
    }
    std::error_code error;
    // The error_code form reports a failure as a value, which becomes the returned message,
    // instead of throwing.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        return path.string() + ": " + error.message();
    }
    return std::nullopt;
}

} // namespace skerra::atspi
