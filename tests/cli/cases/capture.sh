# SPDX-License-Identifier: GPL-3.0-or-later
# skerra-cli capture on scenes, and the replay of the traces it writes.
scenes="$here/../data/scenes"
traces="$(mktemp -d)/traces"
check "capture paragraph" 0 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60
check "capture section with trace" 0 "$cli" capture --scene "$scenes/web-article.json" --at 50,70 --scope section --trace "$traces"
check "capture stack with trace" 0 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60 --scope blocks:3 --trace "$traces"
check "capture nothing there" 1 "$cli" capture --scene "$scenes/text-editor.json" --at 900,900 --scope paragraph
check "capture without --at" 2 "$cli" capture --scene "$scenes/text-editor.json"
check "capture at a point and the text cursor" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60 --text-cursor
check "capture at the text cursor with nothing focused" 1 "$cli" capture --scene "$scenes/text-editor.json" --text-cursor --scope paragraph
check "capture bad --at" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 30
check "capture --at off any screen" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 1e30,60
check "capture --timeout beyond an hour" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60 --timeout 1e300
check "capture bad scope" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60 --scope blocks:0
check "capture missing scene" 2 "$cli" capture --scene "$scenes/missing.json" --at 30,60
# A recorded AT-SPI capture answered offline, and what is not a fixture.
fixtures="$here/../data/atspi"
check "capture from an AT-SPI fixture" 0 "$cli" capture --fixture "$fixtures/gtk3-paragraph.json"
check "capture from an AT-SPI fixture with a trace" 0 "$cli" capture --fixture "$fixtures/chromium-links.json" --trace "$traces"
check "capture at the text cursor from an AT-SPI fixture" 0 "$cli" capture --fixture "$fixtures/chromium-editor.json"
check "capture from a scene as a fixture" 2 "$cli" capture --fixture "$scenes/text-editor.json"
check "capture from a missing fixture" 2 "$cli" capture --fixture "$fixtures/missing.json"
check "capture from a fixture at a point" 2 "$cli" capture --fixture "$fixtures/gtk3-paragraph.json" --at 1,1
check "capture from a Wayland client's fixture" 0 "$cli" capture --fixture "$fixtures/gnome-qt-6-wayland.json"
check "capture with a compositor report that is not JSON" 2 "$cli" capture --at 1,1 --compositor '{"pointer": '
check "capture with a compositor report without a scale" 2 "$cli" capture --at 1,1 --compositor '{"pointer": [1, 1], "logicalLayout": true}'
check "capture from a fixture with a compositor report" 2 "$cli" capture --fixture "$fixtures/gtk3-paragraph.json" --compositor '{"pointer": [1, 1], "scale": 1, "logicalLayout": true}'
check "capture on a scene with a compositor report" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60 --compositor '{"pointer": [1, 1], "scale": 1, "logicalLayout": true}'
check "capture recorded from a scene" 2 "$cli" capture --scene "$scenes/text-editor.json" --at 30,60 --record "$traces/x.json"
for trace in "$traces"/*.json; do
    check "replay $(basename "$trace")" 0 "$cli" replay "$trace"
done
if [ "$(stat -c %a "$traces")" != 700 ]; then
    echo "FAIL trace folder mode $(stat -c %a "$traces")"
    failed=$((failed + 1))
fi
rm -rf "$(dirname "$traces")"
