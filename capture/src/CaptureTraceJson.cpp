// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureTraceJson.h"

#include "skerra/capture/PrettyJson.h"
#include "skerra/core/JsonCoding.h"

#include <cstdio>
#include <ctime>

namespace skerra::CaptureTraceJson {

using nlohmann::json;

namespace {

// Turns a finished capture trace into JSON text. write calls encode for the whole trace, which in
// turn encodes its nodes and candidates, and the result is pretty-printed. Optional fields without
// a value are left out rather than written as null, while lists and maps that are not optional
// appear even when empty.
json encode(const AXNodeTrace& node) {
    json out = json::object();
    out["id"] = node.id;
    json strings = json::object();
    for (const auto& [name, text] : node.strings) {
        strings[name] = JsonCoding::encode(std::u16string_view(text));
    }
    out["strings"] = std::move(strings);
    // Created before the loop so that a node without entries yields an empty object rather than no
    // key.
    out["stringLengths"] = json::object();
    for (const auto& [name, length] : node.stringLengths) {
        out["stringLengths"][name] = length;
    }
    out["errors"] = json::object();
    for (const auto& [name, status] : node.errors) {
        out["errors"][name] = status;
    }
    out["truncatedAttributes"] = node.truncatedAttributes;
    if (node.bounds) {
        out["bounds"] = JsonCoding::encode(*node.bounds);
    }
    if (node.children) {
        out["children"] = *node.children;
    }
    if (node.parent) {
        out["parent"] = *node.parent;
    }
    if (node.focusedElement) {
        out["focusedElement"] = *node.focusedElement;
    }
    if (node.selectedTextRange) {
        // Location first, then length: a range of 10 starting at 4 becomes [4, 10].
        out["selectedTextRange"] =
            json::array({(*node.selectedTextRange)[0], (*node.selectedTextRange)[1]});
    }
    if (node.attributedKeys) {
        out["attributedKeys"] = *node.attributedKeys;
    }
    return out;
}

json encode(const CaptureCandidateTrace& candidate) {
    json out = json::object();
    out["method"] = candidate.method;
    if (candidate.fixture) {
        out["fixture"] = candidate.fixture->encode();
    }
    if (candidate.observedText) {
        out["observedText"] = JsonCoding::encode(std::u16string_view(*candidate.observedText));
    }
    out["bounds"] = JsonCoding::encode(candidate.bounds);
    out["accepted"] = candidate.accepted;
    return out;
}

} // namespace

// Formats the time in UTC with millisecond precision; 1500 ms after the epoch gives
// 1970-01-01T00:00:01.500Z.
std::string timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970, so fraction stays within 0 to 999. One
    // millisecond before the epoch becomes second -1 with fraction 999, where truncation would
    // give a negative fraction.
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    const auto seconds = floor<std::chrono::seconds>(milliseconds);
    const auto fraction = (milliseconds - seconds).count();
    const std::time_t whole =
        system_clock::to_time_t(time_point_cast<system_clock::duration>(seconds));
    std::tm utc{};
    // gmtime_r fills the local struct, so concurrent calls share no static buffer.
    gmtime_r(&whole, &utc);
    char buffer[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(fraction));
    return buffer;
}

json encode(const CaptureTrace& trace) {
    json out = json::object();
    out["schemaVersion"] = trace.schemaVersion;
    out["id"] = trace.id.string();
    out["requestID"] = trace.requestID.string();
    out["timestamp"] = timestamp(trace.timestamp);
    out["point"] = JsonCoding::encode(trace.point);
    if (trace.processID) {
        out["processID"] = *trace.processID;
    }
    out["ancestors"] = trace.ancestors;
    // Starting from an array makes a trace without nodes write [] instead of null or nothing.
    out["nodes"] = json::array();
    for (const AXNodeTrace& node : trace.nodes) {
        out["nodes"].push_back(encode(node));
    }
    out["candidates"] = json::array();
    for (const CaptureCandidateTrace& candidate : trace.candidates) {
        out["candidates"].push_back(encode(candidate));
    }
    out["events"] = trace.events;
    if (trace.result) {
        out["result"] = *trace.result;
    }
    if (trace.language) {
        out["language"] = *trace.language;
    }
    if (trace.elapsedMilliseconds) {
        out["elapsedMilliseconds"] = *trace.elapsedMilliseconds;
    }
    return out;
}

// Ends the text with a newline, which is added here and not part of the encoded value.
std::string write(const CaptureTrace& trace) {
    return PrettyJson::write(encode(trace)) + "\n";
}

} // namespace skerra::CaptureTraceJson
