// SPDX-License-Identifier: GPL-3.0-or-later
// GNOME Shell 45 and later: the extension as a module.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import St from 'gi://St';
import Clutter from 'gi://Clutter';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import {makeEye} from './eye.js';

export default class SkerraEye extends Extension {
    enable() {
        this._eye = makeEye({Gio, GLib, Meta, Shell, St, Clutter, Main});
        this._eye.enable();
    }

    disable() {
        this._eye.disable();
        this._eye = null;
    }
}
