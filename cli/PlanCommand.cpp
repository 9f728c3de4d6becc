// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "InputFiles.h"
#include "PlanOptions.h"
#include "skerra/core/FocalPoint.h"
#include "skerra/core/ReadingDocument.h"
#include "skerra/core/ReadingPace.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace skerra::cli {

namespace {

// Prints a reading plan, one JSON object per token of the input. runPlan() parses the options,
// reads the file, splits it into tokens and writes the collected lines at the end. fail() prints a
// message and returns the status for bad input.
int fail(const std::string& message) {
    std::fprintf(stderr, "skerra-cli: %s\n", message.c_str());
    return 2;
}

} // namespace

int runPlan(const std::vector<std::string>& args) {
    auto parsed = PlanOptions::parse(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return fail(*error);
    }
    const PlanOptions& options = std::get<PlanOptions>(parsed);
    const std::optional<std::string> bytes = readInput(options.file);
    if (!bytes) {
        // readInput() has already printed the reason.
        return 2;
    }

    const ReadingDocument document(Utf16::fromUtf8(*bytes), options.language);
    // Clamped once, so all durations are worked out at the same speed.
    const int speed = ReadingPace::clamped(options.wordsPerMinute);
    std::string out;
    std::int64_t index = 0;
    for (const ReadingToken& token : document.tokens()) {
        // Keeps the keys in the order they are set; the plain json type would sort them.
        nlohmann::ordered_json line;
        line["index"] = index;
        line["text"] = Utf16::toUtf8(token.text);
        line["range"] = {token.range.location, token.range.length};
        line["sentence"] = token.sentence;
        line["sentenceEnd"] = document.isSentenceEnd(index);
        line["duration"] = ReadingPace::duration(token.text, speed);
        line["focal"] = FocalPoint::index(token.text);
        // Writes compact output. Invalid UTF-8 is replaced, where the default handler would throw.
        out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += '\n';
        ++index;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Output is buffered, so a write error such as a full disk may show up only at the flush.
    if (std::fflush(stdout) != 0) {
        return fail(std::string("cannot write the plan: ") + std::strerror(errno));
    }
    return 0;
}

} // namespace skerra::cli
