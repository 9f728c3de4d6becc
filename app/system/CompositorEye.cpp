// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/CompositorEye.h"

#include "Logging.h"
#include "skerra/app/system/EyeContext.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <algorithm>

namespace skerra {

namespace {

// A context that came with a press stands for the pointer this long.
constexpr qint64 pressContextMs = 1000;

} // namespace

std::optional<PointerContext> CompositorEye::locate() {
    std::optional<PointerContext> context;
    // A press younger than pressContextMs answers without asking the compositor, so the result is
    // the place of the press even if the pointer has moved since.
    if (pressed_ && pressedAt_.isValid() && pressedAt_.elapsed() < pressContextMs) {
        context = pressed_;
    } else if (present_) {
        context = askPointer();
        // Where the compositor cannot be asked (KWin), the last press is the last place known.
        if (!context) {
            context = pressed_;
        }
    }
    if (context && onContext) {
        onContext(*context);
    }
    return context;
}

bool CompositorEye::wantShortcut(const QString& accelerator, bool wanted) {
    // Several owners can want the same accelerator, so it is counted. The floor of 0 keeps a
    // surplus release from cancelling a later request.
    int& owners = shortcuts_[accelerator];
    owners = std::max(0, owners + (wanted ? 1 : -1));
    QStringList accelerators;
    for (const auto& [name, count] : shortcuts_) {
        if (count > 0) {
            accelerators << name;
        }
    }
    if (!present_) {
        return false;
    }
    const std::optional<QStringList> refused = applyShortcuts(accelerators);
    if (!refused) {
        // Without an answer nothing is known to be refused: a request counts as failed, a release
        // as done.
        return !wanted;
    }
    return !wanted || !refused->contains(accelerator);
}

bool CompositorEye::fromCompositor(const QString& sender) const {
    const QString owner =
        QDBusConnection::sessionBus().interface()->serviceOwner(compositorService());
    // With no owner on the bus the lookup gives an empty string, which an empty sender would
    // match; hence the first test.
    return !sender.isEmpty() && sender == owner;
}

void CompositorEye::handleShortcut(const QString& sender, const QString& accelerator, bool pressed,
                                   const QVariantMap& context) {
    if (!fromCompositor(sender)) {
        qCWarning(lcCapture).noquote()
            << QStringLiteral("a shortcut report from %1, which is not %2, was ignored")
                   .arg(sender, compositorService());
        return;
    }
    // count() comes first because at() throws for an accelerator that was never asked for.
    if (shortcuts_.count(accelerator) == 0 || shortcuts_.at(accelerator) == 0) {
        return;
    }
    if (pressed) {
        QString error;
        // A context that cannot be decoded also clears the previous press, so locate() cannot pass
        // off an older place as this one. The shortcut itself is still reported below.
        pressed_ = EyeContext::decode(context, &error);
        if (!pressed_) {
            qCWarning(lcCapture).noquote() << error;
        }
        pressedAt_.start();
    }
    if (onShortcut) {
        onShortcut(accelerator, pressed);
    }
}

} // namespace skerra
