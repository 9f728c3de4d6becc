#include "ShortcutTexts.h"

#include "skerra/core/ShortcutPolicy.h"

namespace skerra::ShortcutTexts {

QString phrase(bool pushToRead, bool modifierOnly) {
    if (ShortcutPolicy::usesModifierChord(pushToRead, modifierOnly)) {
        return QStringLiteral("hold Control and Alt");
    }
    return pushToRead ? QStringLiteral("hold Control, Alt and Space")
                      : QStringLiteral("press Control, Alt and Space");
}

QString tooltip(bool pushToRead, bool modifierOnly) {
    return ShortcutPolicy::usesModifierChord(pushToRead, modifierOnly)
               ? QStringLiteral("Skerra · hold Control–Alt")
               : QStringLiteral("Skerra · Control–Alt–Space");
}

namespace {

QString welcomeOpening() {
    return QStringLiteral(
        "Give your eyes a place to rest.\n\n"
        "Skerra brings a passage to one steady point. Press Space to begin, and again "
        "whenever you want a pause. Your sentence will be here when you stop.\n\n"
        "Hover to reveal controls. Left and right move by word. Open the small settings "
        "button for pace and sentence context.\n\n");
}

} // namespace

QString welcomeSample(bool pushToRead, bool modifierOnly) {
    return welcomeOpening() + QStringLiteral("To read anything else, point at a paragraph and ") +
           phrase(pushToRead, modifierOnly) + QLatin1Char('.');
}

QString welcomeSampleAtTextCursor() {
    return welcomeOpening() +
           QStringLiteral("To read anything else, put the text cursor in a paragraph or select "
                          "some text, and run skerra --read-focus. Bind that command to a key "
                          "in your desktop's keyboard settings.");
}

} // namespace skerra::ShortcutTexts
