// SPDX-License-Identifier: GPL-3.0-or-later
// For the GNOME Shell test tier only (installed in its private data folder, never shipped):
// where the windows are, so that the tier can point at a paragraph of a Wayland window.
const {Gio, Meta} = imports.gi;

const xml = `<node><interface name="org.skerra.TestWindows">
  <method name="Windows"><arg type="s" direction="out"/></method>
</interface></node>`;

let exported = null;

function init() {}

function enable() {
    exported = Gio.DBusExportedObject.wrapJSObject(xml, {
        Windows() {
            return JSON.stringify(global.get_window_actors().map(actor => {
                const window = actor.get_meta_window();
                const frame = window.get_frame_rect();
                const buffer = window.get_buffer_rect();
                return {
                    id: window.get_id(),
                    x11: window.get_client_type() === Meta.WindowClientType.X11,
                    title: window.get_title(),
                    pid: window.get_pid(),
                    above: window.is_above(),
                    frame: [frame.x, frame.y, frame.width, frame.height],
                    buffer: [buffer.x, buffer.y, buffer.width, buffer.height],
                };
            }));
        },
    });
    exported.export(Gio.DBus.session, '/org/skerra/TestWindows');
}

function disable() {
    exported.unexport();
    exported = null;
}
