#include "InputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace skerra::cli {

std::optional<std::string> readInput(const std::string& name) {
    if (name == "-") {
        std::ostringstream buffer;
        buffer << std::cin.rdbuf();
        if (std::cin.bad()) {
            std::fputs("skerra-cli: -: cannot read standard input\n", stderr);
            return std::nullopt;
        }
        return buffer.str();
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "skerra-cli: %s: cannot open: %s\n", name.c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        std::fprintf(stderr, "skerra-cli: %s: cannot read: %s\n", name.c_str(),
                     std::strerror(errno));
        return std::nullopt;
    }
    return bytes;
}

std::optional<nlohmann::json> readJsonInput(const std::string& name) {
    const std::optional<std::string> bytes = readInput(name);
    if (!bytes) {
        return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(*bytes, nullptr, false);
    if (document.is_discarded()) {
        // Parse again with exceptions on, only to get the parser's reason and position.
        try {
            document = nlohmann::json::parse(*bytes);
        } catch (const nlohmann::json::parse_error& error) {
            std::fprintf(stderr, "skerra-cli: %s: malformed JSON: %s\n", name.c_str(),
                         error.what());
            return std::nullopt;
        }
    }
    return document;
}

} // namespace skerra::cli
