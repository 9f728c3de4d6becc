// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureOutcome.h"
#include "skerra/capture/CaptureRecorder.h"
#include "skerra/capture/CaptureRequest.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/capture/FieldStrategies.h"
#include "skerra/capture/HeadingSectionGatherer.h"
#include "skerra/capture/PageTextStrategy.h"
#include "skerra/capture/SelectionStrategies.h"
#include "skerra/capture/SiblingLineStrategy.h"

#include <optional>
#include <string>
#include <vector>

namespace skerra {

// The steps of one capture after its start: permission, hit test, preparation, the element
// chain and the strategies in their fixed order, then the error that best explains a miss.
// Runs on the capture worker; all reads go through `access`.
class CapturePipeline {
public:
    CapturePipeline(ElementAccess& access, std::int32_t ownProcessID)
        : access_(access)
        , ownProcessID_(ownProcessID)
        , selection_(access)
        , sections_(access)
        , lines_(access)
        , pages_(access)
        , fields_(access, selection_) {}

    CaptureOutcome run(const CaptureRequest& request);

private:
    using Result = std::optional<CaptureOutcome>;

    void prepare(const ax::Element& application, const ax::Element& hit);
    std::optional<std::vector<ax::Element>> chain(const ax::Element& start);
    Result beforeFields(const CaptureRequest& request);
    Result pageText(const CaptureRequest& request);
    Result fieldLoop(const CaptureRequest& request);
    Result afterFields(const CaptureRequest& request);
    Result inlineLoop(const CaptureRequest& request);
    Result staticTexts(const CaptureRequest& request);
    Result controlText(const CaptureRequest& request);
    // How a capture that found no passage ends: cancelled when it was, else `error` when
    // given, else too large when a text over the passage limit was seen, else no text at the
    // position when some text was seen, else unavailable.
    CaptureOutcome failure(std::optional<CaptureError> error = std::nullopt);
    // The role of the chain's element at `index` as the notes name it.
    std::string chainRoleNote(std::size_t index);
    // Fills a passage's language from the element it was read at.
    void addLanguage(CaptureOutcome& outcome);
    CapturedText make(std::u16string text, const Rect& bounds, std::string method,
                      std::int64_t blockCount);
    std::optional<CapturedText> headingSection(bool enclosing, std::optional<std::int64_t> count);

    ElementAccess& access_;
    std::int32_t ownProcessID_;
    SelectionStrategies selection_;
    HeadingSectionGatherer sections_;
    SiblingLineStrategy lines_;
    PageTextStrategy pages_;
    FieldStrategies fields_;

    // The working values of the capture.
    Point point_;
    std::int32_t pid_ = 0;
    ax::Element application_;
    ax::Element start_;
    std::vector<ax::Element> chain_;
    std::vector<ElementRole> roles_;
    std::optional<Rect> anchorBounds_;
    bool sawText_ = false;
    bool sawLongText_ = false;
};

} // namespace skerra
