// SPDX-License-Identifier: GPL-3.0-or-later
// Skerra's eye in KWin: what Skerra may not learn for itself in a Wayland session (where the
// pointer is at a press of its shortcut, which window is under it, where its reader goes).
// Skerra loads this script through KWin's scripting interface with its own connection's unique
// bus name filled in, and unloads it when it ends: everything is told to that connection
// alone, which no other program can ever hold, and nothing to anyone once it is gone.

const skerra = '@SKERRA_CONNECTION@';
const skerraProcess = @SKERRA_PID@;
const skerraPath = '/org/skerra/Skerra';
const skerraInterface = 'org.skerra.Skerra';
const readerTitle = 'Skerra Reader';

// A rectangle as four numbers, NAME-x, NAME-y, NAME-width and NAME-height.
function putRect(values, name, rect) {
    values[name + '-x'] = Math.round(rect.x);
    values[name + '-y'] = Math.round(rect.y);
    values[name + '-width'] = Math.round(rect.width);
    values[name + '-height'] = Math.round(rect.height);
}

// The topmost ordinary window under a layout point, or null.
function windowAt(x, y) {
    const windows = workspace.clientList().filter(function (window) {
        return !window.minimized && !window.hidden && !window.desktopWindow && !window.dock &&
            (window.onAllDesktops || window.desktop === workspace.currentDesktop);
    });
    windows.sort(function (a, b) { return b.stackingOrder - a.stackingOrder; });
    for (let i = 0; i < windows.length; ++i) {
        const frame = windows[i].frameGeometry;
        if (x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height)
            return windows[i];
    }
    return null;
}

// KWin lays the screens out in logical pixels, so a Wayland client's pixel is a layout pixel.
function context() {
    const pointer = workspace.cursorPos;
    const values = {'x': pointer.x, 'y': pointer.y, 'scale': 1, 'logical-layout': true};
    const window = windowAt(pointer.x, pointer.y);
    if (window) {
        values['window-id'] = window.stackingOrder + 1;
        values['pid'] = window.pid;
        // Only X11 windows have an X11 window id.
        values['wayland'] = !(window.windowId > 0);
        putRect(values, 'frame', window.frameGeometry);
        putRect(values, 'buffer', window.bufferGeometry);
    }
    return values;
}

// KWin tells no key release of its shortcuts: each press is a press and a release.
function tell(accelerator) {
    const values = context();
    callDBus(skerra, skerraPath, skerraInterface, 'EyeShortcut', accelerator, true, values);
    callDBus(skerra, skerraPath, skerraInterface, 'EyeShortcut', accelerator, false, values);
}

registerShortcut('Skerra: read under the pointer', 'Skerra: read under the pointer',
    'Ctrl+Alt+Space', function () { tell('<Control><Alt>space'); });
registerShortcut('Skerra: read at the text cursor', 'Skerra: read at the text cursor',
    'Ctrl+Alt+Return', function () { tell('<Control><Alt>Return'); });

// Skerra's reader, as it appears, goes where Skerra's placement rule puts it, kept above.
function placeReader(window) {
    if (window.pid !== skerraProcess || window.caption !== readerTitle)
        return;
    callDBus(skerra, skerraPath, skerraInterface, 'EyeReaderPlacement', window.caption,
        function (placed, x, y) {
            if (!placed)
                return;
            window.keepAbove = true;
            const frame = window.frameGeometry;
            window.frameGeometry = {x: x, y: y, width: frame.width, height: frame.height};
        });
}
workspace.clientAdded.connect(placeReader);
