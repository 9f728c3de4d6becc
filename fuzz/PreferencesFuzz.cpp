// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file as found on disk: a JSON object loads with every value as written; any
// other content is moved aside byte for byte, never lost, and the defaults apply. Whatever
// was read, every preference reads within its limits and the next change is saved so that
// it reads back.
#include "FuzzInput.h"
#include "skerra/app/model/JsonPreferenceStore.h"
#include "skerra/app/model/Preferences.h"
#include "skerra/core/ReadingPace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace skerra;

namespace {

// A folder of its own for the file and its damaged copies, removed when the fuzzer ends.
struct TemporaryFolder {
    TemporaryFolder() {
        if (::mkdtemp(path.data()) == nullptr) {
            fuzz::fail("cannot create " + path);
        }
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }

    std::string path = std::filesystem::temp_directory_path() / "skerra-fuzz-preferences.XXXXXX";
};

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void checkLimits(const PreferenceStore& store) {
    fuzz::check(ReadingPace::range.contains(Preferences::wordsPerMinute(store)),
                "the speed is a reading speed");
    const double opacity = Preferences::backgroundOpacity(store);
    fuzz::check(opacity >= Preferences::minimumBackgroundOpacity &&
                    opacity <= Preferences::maximumBackgroundOpacity,
                "the opacity is within its range");
    (void)Preferences::flag(store, Preferences::Keys::pushToRead);
    (void)Preferences::recordCaptureDiagnostics(store);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TemporaryFolder folder;
    const std::string_view bytes = fuzz::bytes(data, size);
    const std::filesystem::path path = std::filesystem::path(folder.path) / "preferences.json";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const nlohmann::json written = nlohmann::json::parse(bytes, nullptr, false);
    {
        JsonPreferenceStore store(path);
        if (written.is_object()) {
            fuzz::check(!store.damagedCopy(), "a JSON object is not taken for damage");
            for (const auto& [key, value] : written.items()) {
                fuzz::check(store.value(key) == value, "every value loads as written");
            }
        } else {
            const auto copy = store.damagedCopy();
            fuzz::check(copy.has_value(), "damaged preferences are moved aside");
            fuzz::check(contents(*copy) == bytes, "the damaged copy holds the file unchanged");
            fuzz::check(!store.lastError().empty(), "the damage is reported");
        }
        checkLimits(store);
        store.setValue(Preferences::Keys::readingSpeed, 480);
    }
    {
        const JsonPreferenceStore reread(path);
        fuzz::check(!reread.damagedCopy(), "a saved file is not taken for damage");
        fuzz::check(Preferences::wordsPerMinute(reread) == 480, "a change reads back");
        checkLimits(reread);
    }
    std::filesystem::remove_all(folder.path);
    std::filesystem::create_directory(folder.path);
    return 0;
}
