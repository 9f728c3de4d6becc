// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "InputFiles.h"
#include "skerra/core/CaptureFixture.h"
#include "skerra/core/Graphemes.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace skerra::cli {

namespace {

using nlohmann::json;

// A trace stores at most this many characters of each candidate's text, so a replay is
// compared on that prefix.
constexpr std::size_t observedTextLimit = 4000;

// Keeps "no text" (null) distinct from an empty text ("") in the output.
json textValue(const std::optional<std::u16string>& text) {
    return text ? json(Utf16::toUtf8(*text)) : json(nullptr);
}

// Prints {"text": …} for a fixture file; returns the exit status.
int replayFixture(const std::string& name, const json& document) {
    const CaptureFixture::Decoded decoded = CaptureFixture::decode(document);
    if (const auto* reason = std::get_if<std::string>(&decoded)) {
        std::fprintf(stderr, "skerra-cli: %s: not a capture fixture: %s\n", name.c_str(),
                     reason->c_str());
        return 2;
    }
    const auto& fixture = std::get<CaptureFixture>(decoded);
    // A fixture that resolves to no text prints null and still counts as success, since there is
    // no observed text to compare it with.
    std::cout << json{{"text", textValue(fixture.resolve())}}.dump() << '\n';
    return 0;
}

// Replays every candidate of a trace that carries a fixture and prints one line per
// candidate; an accepted candidate that does not reproduce its observed text fails.
int replayTrace(const std::string& name, const json& document) {
    // The document is const, so looking up a key that is missing would be undefined behaviour.
    // runReplay calls this only after checking that "candidates" exists.
    const json& candidates = document["candidates"];
    if (!candidates.is_array()) {
        std::fprintf(stderr, "skerra-cli: %s: candidates: expected an array\n", name.c_str());
        return 2;
    }
    bool allReproduced = true;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const json& candidate = candidates[i];
        const std::string where = name + ": candidates[" + std::to_string(i) + "]";
        if (!candidate.is_object()) {
            std::fprintf(stderr, "skerra-cli: %s: expected an object\n", where.c_str());
            return 2;
        }
        // A missing method is tolerated and printed as an empty string; one that is present with
        // another type makes the trace bad input. The lines already printed for earlier candidates
        // stay in the output.
        const auto method = candidate.find("method");
        if (method != candidate.end() && !method->is_string()) {
            std::fprintf(stderr, "skerra-cli: %s.method: expected a string\n", where.c_str());
            return 2;
        }
        // Absent means not accepted. An explicit null is not a boolean and is refused.
        const auto accepted = candidate.find("accepted");
        if (accepted != candidate.end() && !accepted->is_boolean()) {
            std::fprintf(stderr, "skerra-cli: %s.accepted: expected true or false\n",
                         where.c_str());
            return 2;
        }
        json line{{"candidate", i},
                  {"method", method != candidate.end() ? *method : json("")},
                  {"accepted", accepted != candidate.end() && accepted->get<bool>()}};
        // A candidate without a fixture cannot be replayed. It still gets its line, so the output
        // keeps one line per candidate, and it has no effect on the exit status.
        const auto fixtureIt = candidate.find("fixture");
        if (fixtureIt == candidate.end() || fixtureIt->is_null()) {
            line["replayed"] = false;
            std::cout << line.dump() << '\n';
            continue;
        }
        const CaptureFixture::Decoded decoded = CaptureFixture::decode(*fixtureIt);
        if (const auto* reason = std::get_if<std::string>(&decoded)) {
            std::fprintf(stderr, "skerra-cli: %s.fixture: %s\n", where.c_str(), reason->c_str());
            return 2;
        }
        const std::optional<std::u16string> replayed = std::get<CaptureFixture>(decoded).resolve();
        // Stays absent when the trace has no observed text or holds something other than a string,
        // such as null.
        std::optional<std::u16string> observed;
        const auto observedIt = candidate.find("observedText");
        if (observedIt != candidate.end() && observedIt->is_string()) {
            observed = Utf16::fromUtf8(observedIt->get_ref<const std::string&>());
        }
        // If the replay gives 5000 characters, only the first 4000 are compared, because the trace
        // would have kept no more. The printed "text" is still the full replay.
        std::optional<std::u16string> replayedPrefix;
        if (replayed) {
            replayedPrefix = Graphemes::prefix(*replayed, observedTextLimit);
        }
        // Compares optionals: two absent texts match, but an absent text does not match an empty
        // one.
        const bool matches = replayedPrefix == observed;
        line["replayed"] = true;
        line["text"] = textValue(replayed);
        line["matches"] = matches;
        std::cout << line.dump() << '\n';
        // A mismatch in a candidate that was not accepted shows up as "matches": false but does
        // not fail the run.
        if (line["accepted"].get<bool>() && !matches) {
            allReproduced = false;
        }
    }
    return allReproduced ? 0 : 1;
}

} // namespace

// Handles the files in the order given and tells a fixture from a trace by its top-level key. Bad
// input ends the run at once with 2, leaving later files unread, whereas a trace that fails to
// reproduce is remembered and the remaining files are still replayed.
int runReplay(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fputs("skerra-cli: replay needs at least one FILE (or - for standard input)\n",
                   stderr);
        return 2;
    }
    int status = 0;
    for (const std::string& name : args) {
        // readJsonInput has already printed the reason when it returns nothing, so no message is
        // added here.
        const std::optional<json> document = readJsonInput(name);
        if (!document) {
            return 2;
        }
        int fileStatus = 0;
        // "operation" is tested first, so a document holding both keys is treated as a fixture.
        if (document->is_object() && document->contains("operation")) {
            fileStatus = replayFixture(name, *document);
        } else if (document->is_object() && document->contains("candidates")) {
            fileStatus = replayTrace(name, *document);
        } else {
            std::fprintf(stderr,
                         "skerra-cli: %s: neither a capture fixture (no \"operation\") nor a "
                         "capture trace (no \"candidates\")\n",
                         name.c_str());
            return 2;
        }
        if (fileStatus == 2) {
            return 2;
        }
        // Keeps the worst status so far: files returning 0, 1 and 0 give 1 overall.
        status = std::max(status, fileStatus);
    }
    return status;
}

} // namespace skerra::cli
