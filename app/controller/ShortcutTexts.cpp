// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutTexts.h"

#include "skerra/core/ShortcutPolicy.h"

#include <QCoreApplication>

namespace skerra::ShortcutTexts {

// Builds the tray tooltips and welcome texts that tell the user how to start a reading. The
// shortcut settings choose the wording, and this phrase is fitted into the welcome text. The
// functions belong to no QObject class, so each names the same translation context itself;
// changing that name would detach the existing translations.
QString phrase(bool pushToRead, bool modifierOnly) {
    if (ShortcutPolicy::usesModifierChord(pushToRead, modifierOnly)) {
        return QCoreApplication::translate("ShortcutTexts", "hold Control and Alt");
    }
    return pushToRead
               ? QCoreApplication::translate("ShortcutTexts", "hold Control, Alt and Space")
               : QCoreApplication::translate("ShortcutTexts", "press Control, Alt and Space");
}

QString tooltip(bool pushToRead, bool modifierOnly) {
    // Only the modifier chord gets its own wording. The three-key shortcut reads the same whether
    // it is held or pressed, a difference phrase() does spell out.
    return ShortcutPolicy::usesModifierChord(pushToRead, modifierOnly)
               ? QCoreApplication::translate("ShortcutTexts", "Skerra · hold Control–Alt")
               : QCoreApplication::translate("ShortcutTexts", "Skerra · Control–Alt–Space");
}

QString tooltipAtTextCursor() {
    return QCoreApplication::translate("ShortcutTexts", "Skerra · reads at the text cursor");
}

QString welcomeSample(bool pushToRead, bool modifierOnly) {
    // The phrase is inserted after translation, so translators can place %1 where their sentence
    // needs it. With the three-key press the text ends in "press Control, Alt and Space."
    return QCoreApplication::translate(
               "ShortcutTexts",
               "Give your eyes a place to rest.\n\n"
               "Skerra brings a passage to one steady point. Press Space to begin, and again "
               "whenever you want a pause. Your sentence will be here when you stop.\n\n"
               "Hover to reveal controls. Left and right move by word. Open the small settings "
               "button for pace and sentence context.\n\n"
               "To read anything else, point at a paragraph and %1.")
        .arg(phrase(pushToRead, modifierOnly));
}

QString welcomeSampleAtTextCursor() {
    // Has no placeholder, because the key is whatever the user binds to the command in the desktop
    // settings.
    return QCoreApplication::translate(
        "ShortcutTexts",
        "Give your eyes a place to rest.\n\n"
        "Skerra brings a passage to one steady point. Press Space to begin, and again "
        "whenever you want a pause. Your sentence will be here when you stop.\n\n"
        "Hover to reveal controls. Left and right move by word. Open the small settings "
        "button for pace and sentence context.\n\n"
        "To read anything else, put the text cursor in a paragraph or select some text, and "
        "run skerra --read-focus. Bind that command to a key in your desktop's keyboard "
        "settings.");
}

} // namespace skerra::ShortcutTexts
