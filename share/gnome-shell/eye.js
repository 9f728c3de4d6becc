// SPDX-License-Identifier: GPL-3.0-or-later
// Skerra's eye in GNOME Shell: what Skerra may not learn for itself in a Wayland session (where
// the pointer is, which window is under it, its shortcuts, where its reader goes), told to
// Skerra alone. The object exists only while Skerra's own executable owns its bus name, and
// every call is checked against that owner. The same text serves the shell's two extension forms;
// the shell's libraries are handed in.

const eyeInterface = `
<node>
  <interface name="org.skerra.ShellEye">
    <method name="Pointer">
      <arg type="a{sv}" direction="out" name="context"/>
    </method>
    <method name="SetShortcuts">
      <arg type="as" direction="in" name="accelerators"/>
      <arg type="as" direction="out" name="refused"/>
    </method>
    <method name="PlaceWindow">
      <arg type="s" direction="in" name="title"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="b" direction="out" name="placed"/>
    </method>
    <method name="ShowOutline">
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="width"/>
      <arg type="i" direction="in" name="height"/>
    </method>
    <method name="HideOutline"/>
    <property name="Version" type="u" access="read"/>
  </interface>
</node>`;

const skerraName = 'org.skerra.Skerra';
const skerraPath = '/org/skerra/Skerra';
const skerraInterface = 'org.skerra.Skerra';
const eyePath = '/org/skerra/ShellEye';
// The one program answered: Skerra's executable where this copy of the extension was
// installed, filled in by the build.
const skerraProgram = '@SKERRA_PROGRAM@';
// The only key bindings Skerra may ask for.
const skerraAccelerators = ['<Control><Alt>space', '<Control><Alt>Return'];
const eyeVersion = 1;
// A placement asked for before the window is mapped waits this long for it.
const placementWaitMs = 3000;
// How often the keyboard's modifiers are looked at while a shortcut is held.
const releasePollMs = 20;
// The outline of a passage shows this long.
const outlineLifetimeMs = 450;

function makeEye(gi) {
    const {Gio, GLib, Meta, Shell, St, Clutter, Main} = gi;

    // The executable a process runs, or '' where it cannot be read (gone, or not this
    // user's). A binary replaced while it runs reads as its path.
    function programOf(pid) {
        try {
            return GLib.file_read_link(`/proc/${pid}/exe`).replace(/ \(deleted\)$/, '');
        } catch (e) {
            return '';
        }
    }

    // A rectangle as four integers, NAME-x, NAME-y, NAME-width and NAME-height.
    function putRect(values, name, rect) {
        values[`${name}-x`] = GLib.Variant.new('i', rect.x);
        values[`${name}-y`] = GLib.Variant.new('i', rect.y);
        values[`${name}-width`] = GLib.Variant.new('i', rect.width);
        values[`${name}-height`] = GLib.Variant.new('i', rect.height);
    }

    function logicalLayout() {
        try {
            const settings = new Gio.Settings({schema_id: 'org.gnome.mutter'});
            return settings.get_strv('experimental-features').includes('scale-monitor-framebuffer');
        } catch (e) {
            return false;
        }
    }

    // The topmost ordinary window under a layout point, or null.
    function windowAt(x, y) {
        const actors = global.get_window_actors();
        for (let i = actors.length - 1; i >= 0; --i) {
            const window = actors[i].get_meta_window();
            if (!window || window.minimized || !window.showing_on_its_workspace() ||
                window.get_window_type() === Meta.WindowType.DESKTOP)
                continue;
            const frame = window.get_frame_rect();
            if (x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height)
                return window;
        }
        return null;
    }

    function context() {
        const [x, y] = global.get_pointer();
        const monitor = global.display.get_current_monitor();
        const values = {
            'x': GLib.Variant.new('d', x),
            'y': GLib.Variant.new('d', y),
            'scale': GLib.Variant.new('d', monitor >= 0 ? global.display.get_monitor_scale(monitor) : 1),
            'logical-layout': GLib.Variant.new('b', logicalLayout()),
        };
        const window = windowAt(x, y);
        if (window) {
            values['window-id'] = GLib.Variant.new('t', window.get_id());
            values['pid'] = GLib.Variant.new('i', window.get_pid());
            values['wayland'] = GLib.Variant.new('b',
                window.get_client_type() === Meta.WindowClientType.WAYLAND);
            putRect(values, 'frame', window.get_frame_rect());
            putRect(values, 'buffer', window.get_buffer_rect());
        }
        return values;
    }

    class Eye {
        constructor() {
            this._candidate = null;  // a new owner of Skerra's name, being checked
            this._owner = null;      // the verified unique name of Skerra's connection
            this._pid = 0;
            this._exported = null;
            this._watch = 0;
            this._grabs = new Map(); // action → accelerator
            this._activation = 0;
            this._releasePoll = 0;
            this._outline = null;
            this._outlineTimeout = 0;
            this._pending = null;
        }

        enable() {
            this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, skerraName,
                Gio.BusNameWatcherFlags.NONE,
                (connection, name, owner) => this._appeared(owner),
                () => this._vanished());
        }

        disable() {
            if (this._watch) {
                Gio.bus_unwatch_name(this._watch);
                this._watch = 0;
            }
            this._vanished();
        }

        // A new owner of Skerra's name is taken once its process is Skerra's program.
        _appeared(owner) {
            this._vanished();
            this._candidate = owner;
            Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
                'org.freedesktop.DBus', 'GetConnectionUnixProcessID',
                GLib.Variant.new('(s)', [owner]), GLib.VariantType.new('(u)'),
                Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                    // The name may have changed hands while the bus answered.
                    if (this._candidate !== owner)
                        return;
                    let pid = 0;
                    try {
                        [pid] = connection.call_finish(result).deepUnpack();
                    } catch (e) {
                        log(`Skerra: cannot tell who owns ${skerraName}: ${e.message}`);
                        return;
                    }
                    const program = programOf(pid);
                    if (program !== skerraProgram) {
                        log(`Skerra: ${skerraName} is owned by process ${pid} (${program || 'unknown'}), which is not ${skerraProgram}; not answering it`);
                        return;
                    }
                    this._owner = owner;
                    this._pid = pid;
                    this._exported = Gio.DBusExportedObject.wrapJSObject(eyeInterface, this._service());
                    this._exported.export(Gio.DBus.session, eyePath);
                });
        }

        _vanished() {
            this._candidate = null;
            this._ungrabAll();
            this._hideOutline();
            this._stopPlacement();
            if (this._exported) {
                this._exported.unexport();
                this._exported = null;
            }
            this._owner = null;
            this._pid = 0;
        }

        // The exported methods; each refuses every caller but Skerra's connection.
        _service() {
            const eye = this;
            const checked = (invocation) => {
                if (invocation.get_sender() === eye._owner)
                    return true;
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                    'Only Skerra may ask this');
                return false;
            };
            return {
                get Version() {
                    return eyeVersion;
                },
                PointerAsync(params, invocation) {
                    if (checked(invocation))
                        invocation.return_value(GLib.Variant.new('(a{sv})', [context()]));
                },
                SetShortcutsAsync(params, invocation) {
                    if (!checked(invocation))
                        return;
                    const [accelerators] = params;
                    invocation.return_value(GLib.Variant.new('(as)', [eye._grab(accelerators)]));
                },
                PlaceWindowAsync(params, invocation) {
                    if (!checked(invocation))
                        return;
                    const [title, x, y] = params;
                    invocation.return_value(GLib.Variant.new('(b)', [eye._place(title, x, y)]));
                },
                ShowOutlineAsync(params, invocation) {
                    if (!checked(invocation))
                        return;
                    const [x, y, width, height] = params;
                    eye._showOutline(x, y, width, height);
                    invocation.return_value(null);
                },
                HideOutlineAsync(params, invocation) {
                    if (!checked(invocation))
                        return;
                    eye._hideOutline();
                    invocation.return_value(null);
                },
            };
        }

        // Grabs exactly `accelerators` as the shell's key bindings; answers those refused.
        _grab(accelerators) {
            this._ungrabAll();
            const refused = [];
            for (const accelerator of accelerators) {
                if (!skerraAccelerators.includes(accelerator)) {
                    refused.push(accelerator);
                    continue;
                }
                const action = global.display.grab_accelerator(accelerator,
                    Meta.KeyBindingFlags.IGNORE_AUTOREPEAT);
                if (action === Meta.KeyBindingAction.NONE) {
                    refused.push(accelerator);
                    continue;
                }
                Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
                    Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW | Shell.ActionMode.POPUP);
                this._grabs.set(action, accelerator);
            }
            if (this._grabs.size > 0 && !this._activation) {
                this._activation = global.display.connect('accelerator-activated',
                    (display, action) => this._activated(action));
            }
            return refused;
        }

        _ungrabAll() {
            this._stopReleasePoll();
            for (const action of this._grabs.keys()) {
                global.display.ungrab_accelerator(action);
                Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
                    Shell.ActionMode.NONE);
            }
            this._grabs.clear();
            if (this._activation) {
                global.display.disconnect(this._activation);
                this._activation = 0;
            }
        }

        // A press is told with the pointer's context at that moment; its release, when
        // Control or Alt goes up (the shell reports no key release of its bindings).
        _activated(action) {
            const accelerator = this._grabs.get(action);
            if (accelerator === undefined || !this._owner)
                return;
            this._stopReleasePoll();
            this._tell(accelerator, true);
            const held = Clutter.ModifierType.CONTROL_MASK | Clutter.ModifierType.MOD1_MASK;
            this._releasePoll = GLib.timeout_add(GLib.PRIORITY_DEFAULT, releasePollMs, () => {
                const [, , modifiers] = global.get_pointer();
                if ((modifiers & held) === held)
                    return GLib.SOURCE_CONTINUE;
                this._releasePoll = 0;
                this._tell(accelerator, false);
                return GLib.SOURCE_REMOVE;
            });
        }

        _stopReleasePoll() {
            if (this._releasePoll) {
                GLib.source_remove(this._releasePoll);
                this._releasePoll = 0;
            }
        }

        // Sent to Skerra's own connection, never to whoever might own the name later.
        _tell(accelerator, pressed) {
            Gio.DBus.session.call(this._owner, skerraPath, skerraInterface, 'EyeShortcut',
                GLib.Variant.new('(sba{sv})', [accelerator, pressed, context()]), null,
                Gio.DBusCallFlags.NO_AUTO_START, -1, null, (connection, result) => {
                    try {
                        connection.call_finish(result);
                    } catch (e) {
                        log(`Skerra: the shortcut did not reach Skerra: ${e.message}`);
                    }
                });
        }

        _skerraWindow(title) {
            for (const actor of global.get_window_actors()) {
                const window = actor.get_meta_window();
                if (window && window.get_pid() === this._pid && window.get_title() === title)
                    return window;
            }
            return null;
        }

        // Moves Skerra's window named `title` to (x, y) and keeps it above; a window not
        // mapped yet is placed when it appears.
        _place(title, x, y) {
            this._stopPlacement();
            const window = this._skerraWindow(title);
            if (window) {
                this._move(window, x, y);
                return true;
            }
            const created = global.display.connect('window-created', (display, created) => {
                if (created.get_pid() !== this._pid)
                    return;
                // The title may come after the window.
                const shown = created.connect('shown', () => {
                    created.disconnect(shown);
                    if (created.get_title() === title) {
                        this._stopPlacement();
                        this._move(created, x, y);
                    }
                });
            });
            const timeout = GLib.timeout_add(GLib.PRIORITY_DEFAULT, placementWaitMs, () => {
                this._pending.timeout = 0;
                this._stopPlacement();
                return GLib.SOURCE_REMOVE;
            });
            this._pending = {created, timeout};
            return false;
        }

        // A window is moved once it is shown: the shell places a window itself when it first
        // maps it, over any earlier move.
        _move(window, x, y) {
            const actor = window.get_compositor_private();
            if (actor && actor.is_mapped()) {
                window.make_above();
                window.move_frame(true, x, y);
                return;
            }
            const shown = window.connect('shown', () => {
                window.disconnect(shown);
                window.make_above();
                window.move_frame(true, x, y);
            });
        }

        _stopPlacement() {
            if (!this._pending)
                return;
            global.display.disconnect(this._pending.created);
            if (this._pending.timeout)
                GLib.source_remove(this._pending.timeout);
            this._pending = null;
        }

        // The outline of the passage being read, in the shell's own layer above the windows.
        _showOutline(x, y, width, height) {
            if (!this._outline) {
                this._outline = new St.Widget({
                    style: 'border: 3px solid rgba(255, 149, 0, 0.9); border-radius: 4px;',
                    reactive: false,
                });
                Main.layoutManager.uiGroup.add_child(this._outline);
            }
            const margin = 3;
            this._outline.set_position(x - margin, y - margin);
            this._outline.set_size(Math.max(1, width + 2 * margin), Math.max(1, height + 2 * margin));
            Main.layoutManager.uiGroup.set_child_above_sibling(this._outline, null);
            this._outline.show();
            if (this._outlineTimeout)
                GLib.source_remove(this._outlineTimeout);
            this._outlineTimeout = GLib.timeout_add(GLib.PRIORITY_DEFAULT, outlineLifetimeMs, () => {
                this._outlineTimeout = 0;
                this._hideOutline();
                return GLib.SOURCE_REMOVE;
            });
        }

        _hideOutline() {
            if (this._outlineTimeout) {
                GLib.source_remove(this._outlineTimeout);
                this._outlineTimeout = 0;
            }
            if (this._outline) {
                this._outline.destroy();
                this._outline = null;
            }
        }
    }

    return new Eye();
}
