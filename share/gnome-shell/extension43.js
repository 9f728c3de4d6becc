// SPDX-License-Identifier: GPL-3.0-or-later
// GNOME Shell 43 and 44: the extension as a script of the shell's legacy imports.
const {Gio, GLib, Meta, Shell, St, Clutter} = imports.gi;
const Main = imports.ui.main;
const Me = imports.misc.extensionUtils.getCurrentExtension();

let eye = null;

function init() {}

function enable() {
    eye = Me.imports.eye.makeEye({Gio, GLib, Meta, Shell, St, Clutter, Main});
    eye.enable();
}

function disable() {
    eye.disable();
    eye = null;
}
