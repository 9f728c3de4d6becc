// SPDX-License-Identifier: GPL-3.0-or-later
// `skerra-cli replay` on any file: capture traces and fixtures as found in bug reports.
// Bad input ends with status 2, never with a crash or an exception.
#include "Commands.h"
#include "FuzzInput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace skerra;

namespace {

// The file the command reads, removed when the fuzzer ends.
struct TemporaryFile {
    TemporaryFile() {
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            fuzz::fail("cannot create " + path);
        }
        ::close(fd);
    }
    ~TemporaryFile() { std::filesystem::remove(path); }

    std::string path = std::filesystem::temp_directory_path() / "skerra-fuzz-replay.XXXXXX";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TemporaryFile input;
    {
        std::ofstream file(input.path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int status = cli::runReplay({input.path});
    fuzz::check(status >= 0 && status <= 2, "replay ends with 0, 1 or 2");
    return 0;
}
