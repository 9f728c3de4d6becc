// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <vector>

namespace skerra::testing {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string that ends with them.
        std::string pattern = (std::filesystem::temp_directory_path() / "skerra-test-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor ends the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would name the same folder, and whichever object died first would delete it under the
    // other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::filesystem::path& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        // The unnamed stream closes at the end of this statement, so the text can be read back
        // once write returns. Existing content is replaced.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        // Stream buffer iterators keep whitespace and newlines; a file that can't be opened gives
        // an empty string.
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
    // The names of the entries of `folder` (relative to this folder), sorted.
    std::vector<std::string> entries(const std::filesystem::path& folder = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_ / folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

} // namespace skerra::testing
