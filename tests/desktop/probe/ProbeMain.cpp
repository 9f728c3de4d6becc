// SPDX-License-Identifier: GPL-3.0-or-later
// skerra-atspi-probe: reads the element under a screen point straight through libatspi, with
// none of Skerra's capture logic, to check a test desktop and to measure the floor of what
// one capture can cost.
//   skerra-atspi-probe --at X,Y [--time N]   element under the point (and the timing of N reads)
//   skerra-atspi-probe --find TEXT [--pid N] deepest showing element whose text contains TEXT
//   skerra-atspi-probe --named NAME [--pid N] deepest showing element named exactly NAME
//   skerra-atspi-probe --range TEXT [--pid N] [--skip K]  where TEXT lies: the screen box of
//                                              its characters in the deepest showing element
//                                              holding it (after the first K such elements)
//   skerra-atspi-probe --tree --pid N        role and name of every showing element of N
//   skerra-atspi-probe --list                the applications on the accessibility bus
// Prints one JSON object. Exit status: 0 found, 1 nothing found, 2 bad usage, 3 no bus.

#include "AtspiTree.h"
#include "skerra/capture/atspi/AccessibilityBus.h"
#include "skerra/capture/atspi/X11WindowLookup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
using skerra::atspi::AccessiblePtr;
namespace AtspiTree = skerra::atspi::AtspiTree;

struct Options {
    std::optional<std::pair<int, int>> at;
    int repetitions = 0;
    std::optional<std::string> find;
    std::optional<std::string> named;
    std::optional<std::string> range;
    bool tree = false;
    std::optional<pid_t> processID;
    bool list = false;
    // --range gives the first character's box, also when it has no height (KTextEditor draws
    // its boxes flat, at the top of their line).
    bool firstCharacter = false;
    // --range: the elements holding the text passed over first (a heading named in a table
    // of contents above it).
    int skip = 0;
};

int usage(const std::string& message) {
    std::cerr << "skerra-atspi-probe: " << message
              << "\nusage: skerra-atspi-probe --at X,Y [--time N] | --find TEXT [--pid N] | "
                 "--named NAME [--pid N] | --range TEXT [--pid N] [--first-character] [--skip K] | "
                 "--tree --pid N | "
                 "--list\n";
    return 2;
}

// The extra %c catches trailing characters: "12" converts one item and is accepted, "12x" converts
// two and is refused, and an empty or non-numeric string converts none. The sign is not checked
// here, so callers test the range themselves.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d%c", &value, &tail) != 1) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--list") {
            options.list = true;
            continue;
        }
        if (argument == "--first-character") {
            options.firstCharacter = true;
            continue;
        }
        if (argument == "--tree") {
            options.tree = true;
            continue;
        }
        if (i + 1 >= argc) {
            return "missing value after " + argument;
        }
        const std::string value = argv[++i];
        if (argument == "--at") {
            int x = 0;
            int y = 0;
            char tail = 0;
            if (std::sscanf(value.c_str(), "%d,%d%c", &x, &y, &tail) != 2) {
                return "--at takes X,Y, got \"" + value + "\"";
            }
            options.at = std::pair{x, y};
        } else if (argument == "--time") {
            const auto count = parseInt(value);
            if (!count || *count < 1) {
                return "--time takes a positive count, got \"" + value + "\"";
            }
            options.repetitions = *count;
        } else if (argument == "--find") {
            options.find = value;
        } else if (argument == "--named") {
            options.named = value;
        } else if (argument == "--range") {
            options.range = value;
        } else if (argument == "--skip") {
            const auto count = parseInt(value);
            if (!count || *count < 0) {
                return "--skip takes a count, got \"" + value + "\"";
            }
            options.skip = *count;
        } else if (argument == "--pid") {
            const auto process = parseInt(value);
            if (!process || *process < 1) {
                return "--pid takes a process id, got \"" + value + "\"";
            }
            options.processID = *process;
        } else {
            return "unknown option " + argument;
        }
    }
    if (static_cast<int>(options.at.has_value()) + static_cast<int>(options.find.has_value()) +
            static_cast<int>(options.named.has_value()) +
            static_cast<int>(options.range.has_value()) + static_cast<int>(options.tree) +
            static_cast<int>(options.list) !=
        1) {
        return "give exactly one of --at, --find, --list";
    }
    return std::nullopt;
}

void print(const json& value) {
    // Indent -1 keeps the object on a single line. Names and texts come from other applications
    // and may hold invalid UTF-8, on which dump would throw by default; the replace handler
    // substitutes U+FFFD instead.
    std::cout << value.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

// Reports a failure as a JSON object on stdout too, so a caller parses one format whatever the
// outcome, and hands back the status for the caller to return.
int fail(const std::string& message, int status = 1) {
    print({{"error", message}});
    return status;
}

// Encodes a box as [[x, y], [width, height]]: a 30 by 40 box at 10,20 becomes [[10,20],[30,40]].
// An absent box becomes JSON null, which range tests to choose its exit status.
json rectJson(const std::optional<skerra::atspi::ScreenRect>& rect) {
    if (!rect) {
        return nullptr;
    }
    return json::array({json::array({rect->x, rect->y}), json::array({rect->width, rect->height})});
}

// Builds the keys that the point and search results share; probeAt, find and range then add their
// own, and range replaces "bounds".
json describe(AtspiAccessible* element) {
    json description = {
        {"role", AtspiTree::roleName(element)},
        {"name", AtspiTree::name(element)},
        {"bounds", rectJson(AtspiTree::extents(element))},
    };
    skerra::atspi::ErrorSlot error;
    description["processID"] = atspi_accessible_get_process_id(element, error.out());
    return description;
}

// One read of the element under the point, as a capture would begin it: the window, the
// descent, the element carrying the text, its text and the offset under the point.
struct Reading {
    // Stays null when no window of the application contains the point, which is how probeAt
    // recognises that case. The text and offset below belong to textOwner, which may be an
    // ancestor of this element.
    AccessiblePtr element;
    AccessiblePtr textOwner;
    int depth = 0;
    std::optional<std::string> text;
    std::optional<int> offset;
};

Reading readAt(AtspiAccessible* application, int x, int y, bool askTwice) {
    Reading reading;
    const AccessiblePtr window = AtspiTree::windowAt(application, x, y);
    if (!window) {
        return reading;
    }
    auto descent = AtspiTree::descend(window.get(), x, y, askTwice);
    reading.element = std::move(descent.element);
    reading.depth = descent.depth;
    // Works from reading.element, because descent.element has been moved from by now.
    reading.textOwner = AtspiTree::textOwner(reading.element.get());
    if (reading.textOwner) {
        reading.text = AtspiTree::text(reading.textOwner.get());
        reading.offset = AtspiTree::offsetAtPoint(reading.textOwner.get(), x, y);
    }
    return reading;
}

// Takes the samples by value because it sorts them. They must not be empty, since the last line
// indexes rank - 1. With 10 samples, fraction 0.5 gives rank 5 (index 4) and 0.95 gives ceil(9.5)
// = 10, the largest. Fraction 0.0 is raised to rank 1, the minimum, and 1.0 gives the maximum.
double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the smallest sample with at least `fraction` of the samples at or below it.
    const auto rank = static_cast<std::size_t>(
        std::max(1.0, std::ceil(fraction * static_cast<double>(samples.size()))));
    return samples[std::min(rank, samples.size()) - 1];
}

// Uses the steady clock, so an adjustment of the system time during a run cannot distort a sample.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Goes from the point to an X11 window, from that window's process to its accessible application,
// and from there to the element through readAt. Each stage needs the one before it, and a failure
// prints its own message and ends with status 1.
int probeAt(int x, int y, int repetitions) {
    const auto lookupStart = std::chrono::steady_clock::now();
    const auto window = skerra::x11::windowUnderPoint(x, y);
    if (!window.found) {
        return fail(window.error);
    }
    if (window.found->processID == getpid()) {
        return fail("the point is over this process's own window");
    }
    const AccessiblePtr application = AtspiTree::applicationOfProcess(window.found->processID);
    if (!application) {
        return fail("no accessible application for process " +
                    std::to_string(window.found->processID));
    }
    // Covers both the X11 query and the search for the application. The toolkit check below runs
    // after this reading and before readStart, so its cost appears in neither figure.
    const double lookupMilliseconds = millisecondsSince(lookupStart);
    const bool askTwice = AtspiTree::isChromium(application.get());

    const auto readStart = std::chrono::steady_clock::now();
    const Reading reading = readAt(application.get(), x, y, askTwice);
    const double firstMilliseconds = millisecondsSince(readStart);
    if (!reading.element) {
        return fail("no accessible window of process " + std::to_string(window.found->processID) +
                    " contains the point");
    }

    json result = describe(reading.element.get());
    result["toolkit"] = AtspiTree::toolkitName(application.get());
    result["application"] = AtspiTree::name(application.get());
    result["window"] = window.found->window;
    result["depth"] = reading.depth;
    // Both branches are wrapped in json because a string and nullptr have no common type for the
    // conditional operator.
    result["textRole"] =
        reading.textOwner ? json(AtspiTree::roleName(reading.textOwner.get())) : json(nullptr);
    result["text"] = reading.text ? json(*reading.text) : json(nullptr);
    result["offsetAtPoint"] = reading.offset ? json(*reading.offset) : json(nullptr);

    // The first read is reported apart from these runs, which repeat the whole of readAt, window
    // search included, but reuse the application handle found above.
    if (repetitions > 0) {
        std::vector<double> samples;
        samples.reserve(static_cast<std::size_t>(repetitions));
        for (int i = 0; i < repetitions; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const Reading again = readAt(application.get(), x, y, askTwice);
            // The sample is taken before the text is checked, so only the read itself is measured.
            // A run without text abandons the result: fail prints an error object in place of
            // everything gathered so far.
            samples.push_back(millisecondsSince(start));
            if (!again.text) {
                return fail("reading " + std::to_string(i + 1) + " found no text");
            }
        }
        result["timing"] = {
            {"runs", repetitions},
            {"lookupMs", lookupMilliseconds},
            {"firstMs", firstMilliseconds},
            {"medianMs", percentile(samples, 0.5)},
            {"p95Ms", percentile(samples, 0.95)},
            {"minMs", percentile(samples, 0.0)},
            {"maxMs", percentile(samples, 1.0)},
        };
    }
    print(result);
    // The object is printed either way. The status is 0 if the element yielded text, even empty
    // text, or has a non-empty name, and 1 otherwise.
    return reading.text || !AtspiTree::name(reading.element.get()).empty() ? 0 : 1;
}

// Calls visit for the children of the AT-SPI desktop, in index order. The pointer is only lent:
// the handle is released at the end of each iteration, so visit must not keep it. The loop cannot
// be stopped early; findIn skips the remaining applications itself.
template <typename Visit>
void forEachApplication(Visit visit) {
    const AccessiblePtr desktop(atspi_get_desktop(0));
    skerra::atspi::ErrorSlot error;
    const int count = desktop ? atspi_accessible_get_child_count(desktop.get(), error.out()) : 0;
    for (int i = 0; i < count; ++i) {
        const AccessiblePtr application(
            atspi_accessible_get_child_at_index(desktop.get(), i, error.out()));
        // The count was read once before the loop, and an application may leave the bus in the
        // meantime, so a child can be missing.
        if (application) {
            visit(application.get());
        }
    }
}

// The number of code points in the UTF-8 text `utf8`: the AT-SPI offset just after it (the
// test documents keep to the basic plane, where toolkits count code points and UTF-16 units
// alike).
int codePoints(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the others counts code
        // points: "aé" is the bytes 61 C3 A9, of which two are counted.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

AccessiblePtr findIn(const std::string& needle, std::optional<pid_t> processID, bool byName,
                     int skip = 0);

// Where `needle` lies on screen. Toolkits that refuse screen coordinates (GTK 4) give the
// box relative to their window as "windowBounds" instead, for the caller to place.
int range(const std::string& needle, std::optional<pid_t> processID, bool firstCharacter,
          int skip) {
    const AccessiblePtr found = findIn(needle, processID, false, skip);
    const auto content = found ? AtspiTree::text(found.get()) : std::nullopt;
    const std::size_t at = content ? content->find(needle) : std::string::npos;
    if (at == std::string::npos) {
        return fail("no showing element holds the text");
    }
    const int start = codePoints(std::string_view(*content).substr(0, at));
    const int end = start + codePoints(needle);
    json result = describe(found.get());
    result["offsets"] = json::array({start, end});
    if (firstCharacter) {
        result["bounds"] = rectJson(AtspiTree::characterBox(found.get(), start));
        print(result);
        return result["bounds"].is_null() ? 1 : 0;
    }
    result["bounds"] =
        rectJson(AtspiTree::rangeExtents(found.get(), start, end, ATSPI_COORD_TYPE_SCREEN));
    result["windowBounds"] =
        rectJson(AtspiTree::rangeExtents(found.get(), start, end, ATSPI_COORD_TYPE_WINDOW));
    print(result);
    return result["bounds"].is_null() && result["windowBounds"].is_null() ? 1 : 0;
}

int find(const std::string& needle, std::optional<pid_t> processID, bool byName) {
    const AccessiblePtr found = findIn(needle, processID, byName);
    if (!found) {
        return fail("no showing element contains the text");
    }
    json result = describe(found.get());
    const auto content = AtspiTree::text(found.get());
    // Null when the element has no text, which can happen when it was matched by its name.
    result["text"] = content ? json(*content) : json(nullptr);
    print(result);
    return 0;
}

AccessiblePtr findIn(const std::string& needle, std::optional<pid_t> processID, bool byName,
                     int skip) {
    AccessiblePtr found;
    forEachApplication([&](AtspiAccessible* application) {
        skerra::atspi::ErrorSlot error;
        const auto process =
            static_cast<pid_t>(atspi_accessible_get_process_id(application, error.out()));
        if (found || process == getpid() || (processID && process != *processID)) {
            return;
        }
        found = byName ? AtspiTree::findNamed(application, needle)
                       : AtspiTree::findText(application, needle, skip);
    });
    return found;
}

// Puts the elements of every application with this process ID into one flat array, where depth and
// the parent-first order let a reader rebuild the hierarchy.
int tree(pid_t processID) {
    json elements = json::array();
    forEachApplication([&](AtspiAccessible* application) {
        skerra::atspi::ErrorSlot error;
        if (atspi_accessible_get_process_id(application, error.out()) !=
            static_cast<guint>(processID)) {
            return;
        }
        AtspiTree::visitShowing(application, [&](AtspiAccessible* element, int depth) {
            elements.push_back({{"depth", depth},
                                {"role", AtspiTree::roleName(element)},
                                {"name", AtspiTree::name(element)}});
        });
    });
    // visitShowing also visits its root, so an empty array means that no application matched.
    if (elements.empty()) {
        return fail("no application of that process");
    }
    print({{"elements", elements}});
    return 0;
}

// Applies no process filter, and an empty bus is still a success: it prints an empty array with
// status 0. "windows" is the number of direct children of the application.
int list() {
    json applications = json::array();
    forEachApplication([&](AtspiAccessible* application) {
        skerra::atspi::ErrorSlot error;
        applications.push_back({
            {"name", AtspiTree::name(application)},
            {"toolkit", AtspiTree::toolkitName(application)},
            {"processID", atspi_accessible_get_process_id(application, error.out())},
            {"windows", atspi_accessible_get_child_count(application, error.out())},
        });
    });
    print({{"applications", applications}});
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = parseOptions(argc, argv, options)) {
        return usage(*error);
    }
    std::string busError;
    if (!skerra::atspi::AccessibilityBus::answers(busError)) {
        return fail(busError, 3);
    }
    if (atspi_init() > 1) {
        return fail("atspi_init failed", 3);
    }
    // Without this a freshly started application gets a 15 s grace period per request.
    atspi_set_timeout(500, 0);
    int status = 0;
    if (options.at) {
        status = probeAt(options.at->first, options.at->second, options.repetitions);
    } else if (options.find) {
        status = find(*options.find, options.processID, false);
    } else if (options.named) {
        status = find(*options.named, options.processID, true);
    } else if (options.range) {
        status = range(*options.range, options.processID, options.firstCharacter, options.skip);
    } else if (options.tree) {
        if (!options.processID) {
            atspi_exit();
            return usage("--tree needs --pid");
        }
        status = tree(*options.processID);
    } else {
        status = list();
    }
    atspi_exit();
    return status;
}
