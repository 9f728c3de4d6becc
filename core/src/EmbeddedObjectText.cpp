// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/EmbeddedObjectText.h"

#include <algorithm>

namespace skerra {

EmbeddedObjectText::EmbeddedObjectText(std::u16string_view raw,
                                       const std::vector<std::u16string>& objects)
    : rawLength_(static_cast<std::int64_t>(raw.size())) {
    text_.reserve(raw.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != mark) {
            text_ += raw[i];
            continue;
        }
        const std::u16string_view object =
            next < objects.size() ? std::u16string_view(objects[next]) : std::u16string_view();
        ++next;
        objects_.push_back(Object{static_cast<std::int64_t>(i),
                                  static_cast<std::int64_t>(text_.size()),
                                  static_cast<std::int64_t>(object.size())});
        text_ += object;
    }
}

std::int64_t EmbeddedObjectText::written(std::int64_t raw) const {
    raw = std::clamp<std::int64_t>(raw, 0, rawLength_);
    std::int64_t shift = 0;
    for (const Object& object : objects_) {
        if (object.mark >= raw) {
            break;
        }
        shift += object.length - 1;
    }
    return raw + shift;
}

TextRange EmbeddedObjectText::written(TextRange raw) const {
    const std::int64_t start = written(raw.location);
    const std::int64_t end = std::max(written(raw.end()), start);
    return TextRange{start, end - start};
}

std::int64_t EmbeddedObjectText::rawAtOrBefore(std::int64_t index) const {
    std::int64_t shift = 0;
    for (const Object& object : objects_) {
        if (index < object.start) {
            return index - shift;
        }
        if (index < object.start + object.length) {
            return object.mark;
        }
        shift += object.length - 1;
    }
    return std::min(index - shift, rawLength_);
}

std::int64_t EmbeddedObjectText::rawAtOrAfter(std::int64_t index) const {
    std::int64_t shift = 0;
    for (const Object& object : objects_) {
        if (index <= object.start) {
            return index - shift;
        }
        if (index <= object.start + object.length) {
            return object.mark + 1;
        }
        shift += object.length - 1;
    }
    return std::min(index - shift, rawLength_);
}

TextRange EmbeddedObjectText::raw(TextRange written) const {
    const auto size = static_cast<std::int64_t>(text_.size());
    const std::int64_t from = std::clamp<std::int64_t>(written.location, 0, size);
    const std::int64_t to = std::clamp<std::int64_t>(written.end(), from, size);
    const std::int64_t start = rawAtOrBefore(from);
    const std::int64_t end = from == to ? start : std::max(rawAtOrAfter(to), start);
    return TextRange{start, end - start};
}

} // namespace skerra
