// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace skerra {

// Turns the argument list into a CommandLine value and carries nothing out itself. The checks run
// in a fixed order: unparsable options, stray words, help, version, then the actions, and each of
// the first four returns at once, so `--help --read` yields just the help text. The actions
// exclude one another. A conflict sets `error` but leaves the action recorded first in place, so a
// caller has to look at `error` before the other fields. With no option at all every field stays
// empty, which means starting the application.
CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Skerra reads the paragraph under the pointer one word at a time.\n"
        "Without options it starts the tray application. Point at text and press "
        "Control–Alt–Space.\nThe options act on the running Skerra, so a desktop whose own "
        "shortcuts are the only way in (a Wayland session, a desktop without a tray) can bind "
        "them to keys."));
    const QCommandLineOption read(
        QStringLiteral("read"),
        QCoreApplication::translate("CommandLine", "Read the text under the pointer, or dismiss "
                                                   "the reader when it is showing."));
    const QCommandLineOption clipboard(
        QStringLiteral("read-clipboard"),
        QCoreApplication::translate("CommandLine", "Read the text on the clipboard."));
    const QCommandLineOption sample(
        QStringLiteral("sample"),
        QCoreApplication::translate("CommandLine", "Show the welcome sample."));
    const QCommandLineOption quit(QStringLiteral("quit"),
                                  QCoreApplication::translate("CommandLine", "Quit Skerra."));
    // Help and version are ordinary options tested with isSet, so their text goes back to the
    // caller; the parser's own process() would print it and end the program.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Show this help."));
    const QCommandLineOption version(
        QStringLiteral("version"), QCoreApplication::translate("CommandLine", "Show the version."));
    const QCommandLineOption focus(
        QStringLiteral("read-focus"),
        QCoreApplication::translate(
            "CommandLine", "Read at the text cursor: the selection of the focused text, or the "
                           "paragraph at its caret; or dismiss the reader when it is showing. "
                           "Works on Wayland sessions too."));
    const QCommandLineOption makeReadable(
        QStringLiteral("make-readable"),
        QCoreApplication::translate(
            "CommandLine", "Add the launch option that lets Skerra read pages to the menu "
                           "entries of the installed Chromium-based browsers and Electron "
                           "applications (copies under ~/.local/share/applications), and say "
                           "what was written. Needs no running Skerra and no display."));
    const QCommandLineOption undoMakeReadable(
        QStringLiteral("undo-make-readable"),
        QCoreApplication::translate("CommandLine",
                                    "Remove the menu entries --make-readable wrote, and say "
                                    "which."));
    // An option missing from this list is unknown to the parser: using it would be a parse error.
    // The help shows the options in this order.
    parser.addOptions(
        {read, focus, clipboard, sample, quit, makeReadable, undoMakeReadable, help, version});

    CommandLine result;
    // The first entry of `arguments` counts as the program name and is skipped. Unlike process(),
    // parse() reports an unknown option by returning false and does not exit.
    if (!parser.parse(arguments)) {
        result.error =
            parser.errorText() + QCoreApplication::translate("CommandLine", " (see skerra --help)");
        return result;
    }
    // No option takes a value, so a bare word ends up here: `skerra read` is refused with 'read'
    // named.
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QCoreApplication::translate("CommandLine",
                                                   "unexpected argument '%1' (see skerra --help)")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    if (parser.isSet(help)) {
        // Parsed before any application object exists, so the program name is filled in here.
        result.output = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                  QStringLiteral("skerra"));
        // The help names the program as users type it, not by the path it was started from.
        if (!QCoreApplication::arguments().isEmpty()) {
            // The trailing space ties the match to the program name in the usage line:
            // "/usr/bin/skerra [options]" becomes "skerra [options]".
            result.output->replace(QCoreApplication::arguments().constFirst() + QLatin1Char(' '),
                                   QStringLiteral("skerra "));
        }
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("skerra %1\n").arg(QCoreApplication::applicationVersion());
        return result;
    }
    // Stays unset unless one of the two is given, so false means undo and not "absent".
    if (parser.isSet(makeReadable) || parser.isSet(undoMakeReadable)) {
        result.makeReadable = parser.isSet(makeReadable);
    }
    // The strings must match the scriptable slots of SkerraService exactly; they are plain text,
    // so the compiler does not notice a renamed slot.
    const std::pair<const QCommandLineOption*, const char*> commands[] = {
        {&read, "Read"},
        {&focus, "ReadFocus"},
        {&clipboard, "ReadClipboard"},
        {&sample, "ShowSample"},
        {&quit, "Quit"}};
    for (const auto& [option, method] : commands) {
        if (parser.isSet(*option)) {
            // Tests whether the optionals hold something, not what: `--undo-make-readable
            // --sample` conflicts although makeReadable holds false. With `--quit --read`, table
            // order puts "Read" in first and Quit then hits the error.
            if (result.remoteMethod || result.makeReadable) {
                result.error = QCoreApplication::translate(
                    "CommandLine", "give one of --read, --read-focus, --read-clipboard, --sample, "
                                   "--quit, --make-readable and --undo-make-readable at a time");
                return result;
            }
            result.remoteMethod = QString::fromLatin1(method);
        }
    }
    // These two share one field, so the loop above cannot see them collide.
    if (parser.isSet(makeReadable) && parser.isSet(undoMakeReadable)) {
        result.error = QCoreApplication::translate(
            "CommandLine", "give one of --read, --read-focus, --read-clipboard, --sample, "
                           "--quit, --make-readable and --undo-make-readable at a time");
    }
    return result;
}

} // namespace skerra
