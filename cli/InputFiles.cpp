// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace skerra::cli {

namespace {

// Loads whole inputs into memory for the commands, and turns a failure into one line on standard
// error plus an empty result. readJsonInput() gets its bytes from readInput(), which has already
// printed the reason when it returns nothing.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Takes the reason from errno, so it must be called right after the call that failed.
std::optional<std::string> failRead(const std::string& what) {
    std::fprintf(stderr, "skerra-cli: %s: %s\n", what.c_str(), std::strerror(errno));
    return std::nullopt;
}

} // namespace

std::optional<std::string> readInput(const std::string& name) {
    // Stays empty for standard input, so that stream is not closed on return.
    std::unique_ptr<std::FILE, FileCloser> owned;
    std::FILE* stream = stdin;
    if (name != "-") {
        owned.reset(std::fopen(name.c_str(), "rb"));
        if (!owned) {
            return failRead("cannot read '" + name + "'");
        }
        stream = owned.get();
    }
    std::string contents;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        contents.append(buffer, got);
    }
    // fread gives 0 both at the end and on an error. An empty file is therefore a success with an
    // empty string.
    if (std::ferror(stream)) {
        return failRead(name == "-" ? "cannot read standard input" : "cannot read '" + name + "'");
    }
    return contents;
}

std::optional<nlohmann::json> readJsonInput(const std::string& name) {
    const std::optional<std::string> bytes = readInput(name);
    if (!bytes) {
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value; empty input counts as
    // malformed.
    nlohmann::json document = nlohmann::json::parse(*bytes, nullptr, false);
    if (document.is_discarded()) {
        // Parse again with exceptions on, only to get the parser's reason and position.
        try {
            document = nlohmann::json::parse(*bytes);
        } catch (const nlohmann::json::exception& error) {
            // A syntax error, or out_of_range for a number too large to hold.
            std::fprintf(stderr, "skerra-cli: %s: malformed JSON: %s\n", name.c_str(),
                         error.what());
            return std::nullopt;
        }
    }
    return document;
}

} // namespace skerra::cli
