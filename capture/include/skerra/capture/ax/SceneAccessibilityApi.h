// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/capture/ax/Scene.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

namespace skerra::ax {

// The accessibility port answered from a scene. Requests take the delays the scene gives
// them; a delay longer than the messaging timeout in force ends after the timeout with
// `Statuses::cannotComplete`, as a slow application would. The waiting goes through
// `sleep`, so tests can run it on virtual time.
class SceneAccessibilityApi final : public AccessibilityApi {
public:
    using Sleep = std::function<void(std::chrono::nanoseconds)>;

    explicit SceneAccessibilityApi(Scene scene, Sleep sleep = {});

    bool isProcessTrusted() override;
    void requestTrust() override;
    Element systemWideElement() override;
    Element applicationElement(std::int32_t processID) override;
    Status setMessagingTimeout(const Element& element, float seconds) override;
    ElementAnswer elementAtPosition(const Element& root, float x, float y) override;
    ProcessAnswer processID(const Element& element) override;
    ValueAnswer attributeValue(const Element& element, Attribute attribute) override;
    ValueAnswer parameterizedAttributeValue(const Element& element, Attribute attribute,
                                            const Value& parameter) override;
    SettableAnswer isAttributeSettable(const Element& element, Attribute attribute) override;
    Status setAttributeValue(const Element& element, Attribute attribute,
                             const Value& value) override;

    // How many requests reached the scene (every operation but the trust checks).
    std::size_t requestCount() const;
    // Elements are numbered by their position in the scene; this is the element of the
    // node with the given scene identifier.
    std::optional<Element> element(std::string_view id) const;
    const Scene& scene() const { return scene_; }

private:
    const SceneNode* node(const Element& element) const;
    // Waits the scene's delay for `request` on `node` against the messaging timeout; false
    // when the timeout ran out first.
    bool wait(const SceneNode& node, SceneRequestKey request);
    // Waits as scripted, then gives the failure scripted for the request, or success.
    Status answerStatus(const SceneNode& node, SceneRequestKey request);
    std::optional<std::size_t> hit(std::size_t index, Point point) const;
    std::optional<Value> layoutAnswer(const SceneNode& node, Attribute attribute,
                                      const Value& parameter) const;

    Scene scene_;
    Sleep sleep_;
    mutable std::mutex mutex_;
    std::map<std::size_t, double> timeouts_;
    std::size_t requests_ = 0;
    bool trustRequested_ = false;
};

} // namespace skerra::ax
