// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owners for the handles libatspi and GLib hand out, so no code path needs a manual unref.
// Every libatspi call documented "transfer full" goes straight into one of these.

#include <atspi/atspi.h>
#include <glib.h>
#include <memory>
#include <optional>
#include <string>

namespace skerra::atspi {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// AtspiAccessible and the interface views of it (AtspiText, AtspiComponent, ...) are GObjects.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

using AccessiblePtr = GObjectPtr<AtspiAccessible>;
using ComponentPtr = GObjectPtr<AtspiComponent>;
using TextPtr = GObjectPtr<AtspiText>;
using StateSetPtr = GObjectPtr<AtspiStateSet>;
using ValueInterfacePtr = GObjectPtr<AtspiValue>;

// A new owning reference to an object the caller only borrows.
inline AccessiblePtr retained(AtspiAccessible* object) {
    return AccessiblePtr(object != nullptr ? static_cast<AtspiAccessible*>(g_object_ref(object))
                                           : nullptr);
}

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// gchar* results, and the plain structs libatspi returns for g_free (AtspiRect, AtspiPoint).
using GCharPtr = std::unique_ptr<gchar, GFree>;
using RectPtr = std::unique_ptr<AtspiRect, GFree>;
using RangePtr = std::unique_ptr<AtspiRange, GFree>;

struct GHashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, GHashTableUnref>;

struct GVariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using VariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GArrayUnref {
    void operator()(GArray* array) const { g_array_unref(array); }
};
using ArrayPtr = std::unique_ptr<GArray, GArrayUnref>;

// The GError out-parameter of a libatspi call. Pass `error.out()`; the error, if any, is
// freed with the owner. One owner serves one call: out() clears an earlier error first.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { g_clear_error(&error_); }

    GError** out() {
        g_clear_error(&error_);
        return &error_;
    }
    explicit operator bool() const { return error_ != nullptr; }
    std::string message() const { return error_ != nullptr ? error_->message : std::string(); }

private:
    GError* error_ = nullptr;
};

// Takes a gchar* result and returns it as a string, or nothing when the call returned null.
inline std::optional<std::string> takeString(gchar* owned) {
    const GCharPtr holder(owned);
    if (!holder) {
        return std::nullopt;
    }
    return std::string(holder.get());
}

} // namespace skerra::atspi
