// SPDX-License-Identifier: GPL-3.0-or-later
// Capture fixtures as files hold them: decoding refuses with a reason or gives a fixture
// that resolves and survives its own JSON form unchanged.
#include "FuzzInput.h"
#include "skerra/core/CaptureFixture.h"

#include <variant>

using namespace skerra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document =
        nlohmann::json::parse(fuzz::bytes(data, size), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        return 0;
    }
    const CaptureFixture::Decoded decoded = CaptureFixture::decode(document);
    if (const auto* reason = std::get_if<std::string>(&decoded)) {
        fuzz::check(!reason->empty(), "a refused fixture says why");
        return 0;
    }
    const auto& fixture = std::get<CaptureFixture>(decoded);
    const std::optional<std::u16string> passage = fixture.resolve();

    const CaptureFixture::Decoded again = CaptureFixture::decode(fixture.encode());
    const auto* copy = std::get_if<CaptureFixture>(&again);
    fuzz::check(copy != nullptr, "an encoded fixture decodes");
    fuzz::check(*copy == fixture, "a fixture survives its JSON form");
    fuzz::check(copy->resolve() == passage, "a decoded copy resolves to the same passage");
    return 0;
}
