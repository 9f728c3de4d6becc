<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>Add the launch option that lets Skerra read pages to the menu entries of the installed Chromium-based browsers and Electron applications (copies under ~/.local/share/applications), and say what was written. Needs no running Skerra and no display.</source>
        <translation>Den Menüeinträgen der installierten Chromium-basierten Browser und Electron-Anwendungen die Startoption hinzufügen, mit der Skerra ihre Seiten lesen kann (Kopien unter ~/.local/share/applications), und sagen, was geschrieben wurde. Braucht weder ein laufendes Skerra noch eine Anzeige.</translation>
    </message>
    <message>
        <source>Remove the menu entries --make-readable wrote, and say which.</source>
        <translation>Die Menüeinträge entfernen, die --make-readable geschrieben hat, und sagen, welche.</translation>
    </message>
    <message>
        <source>Skerra reads the paragraph under the pointer one word at a time.
Without options it starts the tray application. Point at text and press Control–Alt–Space.
The options act on the running Skerra, so a desktop whose own shortcuts are the only way in (a Wayland session, a desktop without a tray) can bind them to keys.</source>
        <translation>Skerra liest den Absatz unter dem Mauszeiger Wort für Wort.
Ohne Optionen startet es die Anwendung im Systembereich der Leiste. Zeigen Sie auf einen Text und drücken Sie Strg–Alt–Leertaste.
Die Optionen wirken auf das laufende Skerra, sodass eine Arbeitsumgebung, die nur eigene Tastenkürzel kennt (eine Wayland-Sitzung, eine Arbeitsumgebung ohne Systembereich), sie auf Tasten legen kann.</translation>
    </message>
    <message>
        <source>Read the text under the pointer, or dismiss the reader when it is showing.</source>
        <translation>Den Text unter dem Mauszeiger lesen oder den Leser schließen, wenn er angezeigt wird.</translation>
    </message>
    <message>
        <source>Read at the text cursor: the selection of the focused text, or the paragraph at its caret; or dismiss the reader when it is showing. Works on Wayland sessions too.</source>
        <translation>An der Textmarke lesen: die Auswahl im Text mit dem Fokus oder den Absatz an seiner Einfügemarke; oder den Leser schließen, wenn er angezeigt wird. Funktioniert auch in Wayland-Sitzungen.</translation>
    </message>
    <message>
        <source>Read the text on the clipboard.</source>
        <translation>Den Text in der Zwischenablage lesen.</translation>
    </message>
    <message>
        <source>Show the welcome sample.</source>
        <translation>Das Begrüßungsbeispiel zeigen.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe zeigen.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Die Version zeigen.</translation>
    </message>
    <message>
        <source> (see skerra --help)</source>
        <translation> (siehe skerra --help)</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos; (see skerra --help)</source>
        <translation>unerwartetes Argument „%1“ (siehe skerra --help)</translation>
    </message>
    <message>
        <source>give one of --read, --read-focus, --read-clipboard, --sample, --quit, --make-readable and --undo-make-readable at a time</source>
        <translation>geben Sie jeweils nur eine von --read, --read-focus, --read-clipboard, --sample, --quit, --make-readable und --undo-make-readable an</translation>
    </message>
    <message>
        <source>Quit Skerra.</source>
        <translation>Skerra beenden.</translation>
    </message>
</context>
<context>
    <name>GraphicalSession</name>
    <message>
        <source>Skerra needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set; start it from the desktop (--read, --read-focus, --read-clipboard, --sample and --quit reach a running Skerra without a display)</source>
        <translation>Skerra braucht eine grafische Sitzung, aber weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt; starten Sie es aus der Arbeitsumgebung (--read, --read-focus, --read-clipboard, --sample und --quit erreichen ein laufendes Skerra auch ohne Anzeige)</translation>
    </message>
    <message>
        <source>Skerra needs a graphical session, but the X display &apos;%1&apos; named by DISPLAY cannot be opened</source>
        <translation>Skerra braucht eine grafische Sitzung, aber die in DISPLAY genannte X-Anzeige „%1“ lässt sich nicht öffnen</translation>
    </message>
</context>
<context>
    <name>NoticeText</name>
    <message>
        <source>Allow text access</source>
        <translation>Zugriff auf Texte erlauben</translation>
    </message>
    <message>
        <source>Allow Accessibility access to read text in other apps.</source>
        <translation>Erlauben Sie den Zugriff über die Barrierefreiheit, um Text in anderen Anwendungen zu lesen.</translation>
    </message>
    <message>
        <source>Restart Qt and Chromium apps once after switching it on.</source>
        <translation>Starten Sie Qt- und Chromium-Anwendungen nach dem Einschalten einmal neu.</translation>
    </message>
    <message>
        <source>Skerra cannot reach the desktop&apos;s accessibility service to read %1. Choose Enable Accessibility, then restart %1 once.</source>
        <translation>Skerra erreicht den Barrierefreiheitsdienst der Arbeitsumgebung nicht und kann %1 daher nicht lesen. Wählen Sie „Barrierefreiheit einschalten“ und starten Sie %1 dann einmal neu.</translation>
    </message>
    <message>
        <source>Enable Accessibility</source>
        <translation>Barrierefreiheit einschalten</translation>
    </message>
    <message>
        <source>this app</source>
        <translation>diese Anwendung</translation>
    </message>
    <message>
        <source>Restart %1 once</source>
        <translation>%1 einmal neu starten</translation>
    </message>
    <message>
        <source>%1 started before accessibility was on, so it shows Skerra no text. Quit %1 and start it again: from then on Skerra reads it.</source>
        <translation>%1 wurde gestartet, bevor die Barrierefreiheit eingeschaltet war, und zeigt Skerra daher keinen Text. Beenden Sie %1 und starten Sie es erneut: Danach liest Skerra es.</translation>
    </message>
    <message>
        <source>Make %1 readable</source>
        <translation>%1 lesbar machen</translation>
    </message>
    <message>
        <source>%1 is built on Chromium, which shows its pages to Skerra only when started with an accessibility option. Skerra can add the option to its menu entry; then restart %1.</source>
        <translation>%1 beruht auf Chromium, das Skerra seine Seiten nur zeigt, wenn es mit einer Barrierefreiheitsoption gestartet wird. Skerra kann die Option in seinen Menüeintrag aufnehmen; starten Sie %1 danach neu.</translation>
    </message>
    <message>
        <source>Make readable</source>
        <translation>Lesbar machen</translation>
    </message>
    <message>
        <source>%1 publishes no text</source>
        <translation>%1 gibt keinen Text preis</translation>
    </message>
    <message>
        <source>%1 has no accessibility support, so no reader can read its text. Copy the text and choose Read clipboard in Skerra&apos;s menu.</source>
        <translation>%1 unterstützt keine Barrierefreiheit, daher kann kein Vorleseprogramm seinen Text lesen. Kopieren Sie den Text und wählen Sie „Zwischenablage lesen“ im Menü von Skerra.</translation>
    </message>
</context>
<context>
    <name>ShortcutTexts</name>
    <message>
        <source>hold Control and Alt</source>
        <translation>halten Sie Strg und Alt</translation>
    </message>
    <message>
        <source>hold Control, Alt and Space</source>
        <translation>halten Sie Strg, Alt und Leertaste</translation>
    </message>
    <message>
        <source>press Control, Alt and Space</source>
        <translation>drücken Sie Strg, Alt und Leertaste</translation>
    </message>
    <message>
        <source>Skerra · hold Control–Alt</source>
        <translation>Skerra · Strg–Alt halten</translation>
    </message>
    <message>
        <source>Skerra · Control–Alt–Space</source>
        <translation>Skerra · Strg–Alt–Leertaste</translation>
    </message>
    <message>
        <source>Give your eyes a place to rest.

Skerra brings a passage to one steady point. Press Space to begin, and again whenever you want a pause. Your sentence will be here when you stop.

Hover to reveal controls. Left and right move by word. Open the small settings button for pace and sentence context.

To read anything else, point at a paragraph and %1.</source>
        <translation>Gönnen Sie Ihren Augen einen Ruhepunkt.

Skerra bringt einen Text an einen ruhigen Punkt. Drücken Sie die Leertaste, um zu beginnen, und erneut, wann immer Sie pausieren möchten. Ihr Satz wartet hier, wenn Sie anhalten.

Fahren Sie mit der Maus darüber, um die Bedienelemente zu sehen. Links und rechts gehen wortweise. Die kleine Einstellungstaste öffnet Tempo und Satzkontext.

Um etwas anderes zu lesen, zeigen Sie auf einen Absatz und %1.</translation>
    </message>
    <message>
        <source>Give your eyes a place to rest.

Skerra brings a passage to one steady point. Press Space to begin, and again whenever you want a pause. Your sentence will be here when you stop.

Hover to reveal controls. Left and right move by word. Open the small settings button for pace and sentence context.

To read anything else, put the text cursor in a paragraph or select some text, and run skerra --read-focus. Bind that command to a key in your desktop&apos;s keyboard settings.</source>
        <translation>Gönnen Sie Ihren Augen einen Ruhepunkt.

Skerra bringt einen Text an einen ruhigen Punkt. Drücken Sie die Leertaste, um zu beginnen, und erneut, wann immer Sie pausieren möchten. Ihr Satz wartet hier, wenn Sie anhalten.

Fahren Sie mit der Maus darüber, um die Bedienelemente zu sehen. Links und rechts gehen wortweise. Die kleine Einstellungstaste öffnet Tempo und Satzkontext.

Um etwas anderes zu lesen, setzen Sie die Textmarke in einen Absatz oder wählen Sie Text aus und führen Sie skerra --read-focus aus. Legen Sie diesen Befehl in den Tastatureinstellungen Ihrer Arbeitsumgebung auf eine Taste.</translation>
    </message>
    <message>
        <source>Skerra · reads at the text cursor</source>
        <translation>Skerra · liest an der Textmarke</translation>
    </message>
</context>
<context>
    <name>EyeContext</name>
    <message>
        <source>the compositor extension sent no usable &apos;%1&apos;</source>
        <translation>die Erweiterung des Compositors hat kein brauchbares „%1“ gesendet</translation>
    </message>
</context>
<context>
    <name>SkerraService</name>
    <message>
        <source>no session bus: %1</source>
        <translation>kein Sitzungsbus: %1</translation>
    </message>
    <message>
        <source>Skerra is already running</source>
        <translation>Skerra läuft bereits</translation>
    </message>
    <message>
        <source>reading under the pointer needs an X11 session, Skerra&apos;s GNOME Shell extension turned on, or KDE&apos;s KWin; use &apos;skerra --read-focus&apos; to read at the text cursor</source>
        <translation>das Lesen unter dem Mauszeiger braucht eine X11-Sitzung, die eingeschaltete GNOME-Shell-Erweiterung von Skerra oder KWin von KDE; verwenden Sie „skerra --read-focus“, um an der Textmarke zu lesen</translation>
    </message>
    <message>
        <source>cannot publish %1: %2</source>
        <translation>%1 kann nicht veröffentlicht werden: %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>No system tray is available, so Skerra has no menu icon. Point at text and press Control–Alt–Space to read it, or run &apos;skerra --read&apos; (bind it to a key of your desktop). &apos;skerra --read-focus&apos; reads at the text cursor; &apos;skerra --read-clipboard&apos;, &apos;skerra --sample&apos; and &apos;skerra --quit&apos; work too.</source>
        <translation>Es gibt keinen Systembereich, daher hat Skerra kein Menüsymbol. Zeigen Sie auf einen Text und drücken Sie Strg–Alt–Leertaste, um ihn zu lesen, oder führen Sie „skerra --read“ aus (legen Sie es auf eine Taste Ihrer Arbeitsumgebung). „skerra --read-focus“ liest an der Textmarke; „skerra --read-clipboard“, „skerra --sample“ und „skerra --quit“ funktionieren auch.</translation>
    </message>
    <message>
        <source>Skerra is running</source>
        <translation>Skerra läuft</translation>
    </message>
    <message>
        <source>no session bus, so no running Skerra to reach</source>
        <translation>kein Sitzungsbus, daher ist kein laufendes Skerra erreichbar</translation>
    </message>
    <message>
        <source>Skerra is not running; start it with &apos;skerra&apos;</source>
        <translation>Skerra läuft nicht; starten Sie es mit „skerra“</translation>
    </message>
    <message>
        <source>the preferences file was damaged; it was kept as %1 and the defaults apply</source>
        <translation>die Einstellungsdatei war beschädigt; sie wurde als %1 aufbewahrt, und es gelten die Voreinstellungen</translation>
    </message>
    <message>
        <source>Skerra is already running; use its tray menu or &apos;skerra --read&apos;</source>
        <translation>Skerra läuft bereits; verwenden Sie sein Menü im Systembereich oder „skerra --read“</translation>
    </message>
    <message>
        <source>%1; &apos;skerra --read&apos; will not reach this instance</source>
        <translation>%1; „skerra --read“ erreicht diese Instanz nicht</translation>
    </message>
</context>
<context>
    <name>skerra::Controller</name>
    <message>
        <source>No installed application needed a change.</source>
        <translation>Keine installierte Anwendung musste geändert werden.</translation>
    </message>
    <message>
        <source>Start these applications again from the menu, and Skerra reads their pages: %1</source>
        <translation>Starten Sie diese Anwendungen erneut aus dem Menü, dann liest Skerra ihre Seiten: %1</translation>
    </message>
    <message>
        <source>Skerra had written no menu entries.</source>
        <translation>Skerra hatte keine Menüeinträge geschrieben.</translation>
    </message>
    <message>
        <source>Skerra&apos;s menu entries were removed; the applications start as before.</source>
        <translation>Die Menüeinträge von Skerra wurden entfernt; die Anwendungen starten wie zuvor.</translation>
    </message>
    <message>
        <source>Another app may already use Control–Alt–Enter. You can still use Read at text cursor from Skerra&apos;s menu.</source>
        <translation>Eine andere Anwendung verwendet vielleicht schon Strg–Alt–Eingabe. „An der Textmarke lesen“ im Menü von Skerra funktioniert weiterhin.</translation>
    </message>
    <message>
        <source>A reading shortcut is unavailable</source>
        <translation>Ein Tastenkürzel zum Lesen ist nicht verfügbar</translation>
    </message>
    <message>
        <source>Another app may already use Control–Alt–Space, or the desktop stopped Skerra from watching Control–Alt. You can still use Read under pointer from Skerra&apos;s menu.</source>
        <translation>Vielleicht verwendet eine andere Anwendung bereits Strg–Alt–Leertaste, oder die Arbeitsumgebung hat Skerra daran gehindert, Strg–Alt zu beobachten. „Unter dem Mauszeiger lesen“ im Menü von Skerra funktioniert weiterhin.</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Beispiel</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>This is the smallest reading scope.</source>
        <translation>Das ist der kleinste Leseumfang.</translation>
    </message>
    <message>
        <source>This is the largest reading scope.</source>
        <translation>Das ist der größte Leseumfang.</translation>
    </message>
    <message>
        <source>The selection is the full chosen range.</source>
        <translation>Die Auswahl ist der ganze gewählte Bereich.</translation>
    </message>
    <message>
        <source>Section context is unavailable for this source.</source>
        <translation>Für diese Quelle ist kein Abschnitt verfügbar.</translation>
    </message>
    <message>
        <source>The source text changed. Capture it again to adjust its scope.</source>
        <translation>Der Text der Quelle hat sich geändert. Erfassen Sie ihn erneut, um seinen Umfang anzupassen.</translation>
    </message>
    <message>
        <source>The source app did not expose that scope. The current passage is unchanged.</source>
        <translation>Die Quellanwendung stellt diesen Umfang nicht bereit. Der aktuelle Abschnitt bleibt unverändert.</translation>
    </message>
    <message>
        <source>The chosen text has no surrounding context available.</source>
        <translation>Um den gewählten Text ist kein Zusammenhang verfügbar.</translation>
    </message>
    <message>
        <source>End of the available text.</source>
        <translation>Ende des verfügbaren Textes.</translation>
    </message>
    <message>
        <source>The source text changed. Capture it again to adjust its context.</source>
        <translation>Der Text der Quelle hat sich geändert. Erfassen Sie ihn erneut, um seinen Zusammenhang anzupassen.</translation>
    </message>
    <message>
        <source>More text is unavailable here. The current passage is unchanged.</source>
        <translation>Hier ist kein weiterer Text verfügbar. Der aktuelle Abschnitt bleibt unverändert.</translation>
    </message>
</context>
<context>
    <name>skerra::DragHandle</name>
    <message>
        <source>Move reader</source>
        <translation>Leser verschieben</translation>
    </message>
    <message>
        <source>Drag to move reader</source>
        <translation>Ziehen, um den Leser zu verschieben</translation>
    </message>
</context>
<context>
    <name>skerra::OutlineWindow</name>
    <message>
        <source>Skerra Outline</source>
        <translation>Skerra-Umriss</translation>
    </message>
</context>
<context>
    <name>ReadableLaunchers</name>
    <message>
        <source>%1: cannot make its folder</source>
        <translation>%1: der Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>wrote %1 (%2)</source>
        <translation>geschrieben: %1 (%2)</translation>
    </message>
    <message>
        <source>removed %1 (%2)</source>
        <translation>entfernt: %1 (%2)</translation>
    </message>
    <message>
        <source>kept %1 (%2): it is your own file, not Skerra&apos;s</source>
        <translation>behalten: %1 (%2), es ist Ihre eigene Datei, nicht die von Skerra</translation>
    </message>
    <message>
        <source>nothing to write: no installed Chromium-based browser or Electron application needs the launch option</source>
        <translation>nichts zu schreiben: kein installierter Chromium-basierter Browser und keine Electron-Anwendung braucht die Startoption</translation>
    </message>
    <message>
        <source>nothing to remove: Skerra wrote no menu entries</source>
        <translation>nichts zu entfernen: Skerra hat keine Menüeinträge geschrieben</translation>
    </message>
</context>
<context>
    <name>skerra::ReaderPanel</name>
    <message>
        <source>Skerra Reader</source>
        <translation>Skerra-Leser</translation>
    </message>
</context>
<context>
    <name>skerra::ReaderView</name>
    <message>
        <source>Close reader</source>
        <translation>Leser schließen</translation>
    </message>
    <message>
        <source>Close · Escape</source>
        <translation>Schließen · Esc</translation>
    </message>
    <message>
        <source>Skerra Reader</source>
        <translation>Skerra-Leser</translation>
    </message>
    <message>
        <source>Previous word</source>
        <translation>Vorheriges Wort</translation>
    </message>
    <message>
        <source>Previous word · Left arrow</source>
        <translation>Vorheriges Wort · Pfeil links</translation>
    </message>
    <message>
        <source>Next word</source>
        <translation>Nächstes Wort</translation>
    </message>
    <message>
        <source>Next word · Right arrow</source>
        <translation>Nächstes Wort · Pfeil rechts</translation>
    </message>
    <message>
        <source>Scroll up to include the next paragraph, down to remove the last added one.</source>
        <translation>Nach oben scrollen nimmt den nächsten Absatz hinzu, nach unten entfernt den zuletzt hinzugefügten.</translation>
    </message>
    <message>
        <source>Copy text read so far</source>
        <translation>Bisher gelesenen Text kopieren</translation>
    </message>
    <message>
        <source>Speed and context</source>
        <translation>Tempo und Kontext</translation>
    </message>
    <message>
        <source>Point at a smaller text block</source>
        <translation>Zeigen Sie auf einen kleineren Textblock</translation>
    </message>
    <message>
        <source>Protected text field</source>
        <translation>Geschütztes Textfeld</translation>
    </message>
    <message>
        <source>No readable text here</source>
        <translation>Hier ist kein lesbarer Text</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Play or pause · Space</source>
        <translation>Abspielen oder anhalten · Leertaste</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>skerra::ReadingModel</name>
    <message>
        <source>Sentence</source>
        <translation>Satz</translation>
    </message>
    <message>
        <source>Paragraph</source>
        <translation>Absatz</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Abschnitt</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message numerus="yes">
        <source>%n blocks</source>
        <translation>
            <numerusform>%n Absatz</numerusform>
            <numerusform>%n Absätze</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>skerra::SettingsPopover</name>
    <message>
        <source>Speed and context</source>
        <translation>Tempo und Kontext</translation>
    </message>
    <message>
        <source>Reading pace</source>
        <translation>Lesetempo</translation>
    </message>
    <message>
        <source>Reading speed</source>
        <translation>Lesegeschwindigkeit</translation>
    </message>
    <message>
        <source>Hold shortcut to read</source>
        <translation>Zum Lesen Tastenkürzel halten</translation>
    </message>
    <message>
        <source>Read while the shortcut is held: Control–Alt alone, or Control–Alt–Space. Release to close.</source>
        <translation>Lesen, solange das Tastenkürzel gehalten wird: Strg–Alt allein oder Strg–Alt–Leertaste. Loslassen schließt.</translation>
    </message>
    <message>
        <source>Control–Alt–Space</source>
        <translation>Strg–Alt–Leertaste</translation>
    </message>
    <message>
        <source>Control–Alt</source>
        <translation>Strg–Alt</translation>
    </message>
    <message>
        <source>Hold keys</source>
        <translation>Gehaltene Tasten</translation>
    </message>
    <message>
        <source>Control–Alt alone reads after a brief hold; Control–Alt–Space works too.</source>
        <translation>Strg–Alt allein liest nach kurzem Halten; Strg–Alt–Leertaste funktioniert auch.</translation>
    </message>
    <message>
        <source>Word tick</source>
        <translation>Wort-Klick</translation>
    </message>
    <message>
        <source>Play a quiet click as each word changes.</source>
        <translation>Bei jedem Wortwechsel leise klicken.</translation>
    </message>
    <message>
        <source>Translucent background</source>
        <translation>Durchscheinender Hintergrund</translation>
    </message>
    <message>
        <source>Let the source show through the background. The word stays opaque.</source>
        <translation>Die Quelle scheint durch den Hintergrund. Das Wort bleibt deckend.</translation>
    </message>
    <message>
        <source>Without a compositing window manager the background stays solid.</source>
        <translation>Ohne Compositing-Fenstermanager bleibt der Hintergrund deckend.</translation>
    </message>
    <message>
        <source>Background opacity</source>
        <translation>Deckkraft des Hintergrunds</translation>
    </message>
    <message>
        <source>Shrink reading scope</source>
        <translation>Lesebereich verkleinern</translation>
    </message>
    <message>
        <source>Expand reading scope</source>
        <translation>Lesebereich vergrößern</translation>
    </message>
    <message>
        <source>Scroll over the reader to add or remove paragraphs.</source>
        <translation>Über dem Leser scrollen, um Absätze hinzuzufügen oder zu entfernen.</translation>
    </message>
    <message>
        <source>Previous sentence</source>
        <translation>Vorheriger Satz</translation>
    </message>
    <message>
        <source>Next sentence</source>
        <translation>Nächster Satz</translation>
    </message>
    <message>
        <source>← / → word    Alt+← / Alt+→ sentence    ↑ / ↓ pace</source>
        <translation>← / → Wort    Alt+← / Alt+→ Satz    ↑ / ↓ Tempo</translation>
    </message>
    <message>
        <source>%1 wpm</source>
        <translation>%1 WpM</translation>
    </message>
    <message>
        <source>Reading context…</source>
        <translation>Kontext wird gelesen …</translation>
    </message>
    <message>
        <source>%1 / %2 words</source>
        <translation>%1 / %2 Wörter</translation>
    </message>
    <message>
        <source>Passage</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>skerra::TrayMenu</name>
    <message>
        <source>Make Chromium and Electron Apps Readable</source>
        <translation>Chromium- und Electron-Anwendungen lesbar machen</translation>
    </message>
    <message>
        <source>Adds the launch option that publishes their pages to your menu entries of Chromium-based browsers and Electron applications (copies under ~/.local/share/applications). Start them again from the menu.</source>
        <translation>Fügt Ihren Menüeinträgen Chromium-basierter Browser und Electron-Anwendungen die Startoption hinzu, mit der sie ihre Seiten veröffentlichen (Kopien unter ~/.local/share/applications). Starten Sie sie danach erneut aus dem Menü.</translation>
    </message>
    <message>
        <source>Undo Readable App Entries</source>
        <translation>Lesbare Anwendungseinträge zurücknehmen</translation>
    </message>
    <message>
        <source>Read under pointer in 2 seconds</source>
        <translation>In 2 Sekunden unter dem Mauszeiger lesen</translation>
    </message>
    <message>
        <source>Reading under the pointer needs Skerra&apos;s GNOME Shell extension or KDE&apos;s KWin</source>
        <translation>Das Lesen unter dem Mauszeiger braucht die GNOME-Shell-Erweiterung von Skerra oder KWin von KDE</translation>
    </message>
    <message>
        <source>In a Wayland session only the compositor sees the pointer. On GNOME, turn on Skerra&apos;s extension with &apos;gnome-extensions enable skerra@skerra.org&apos; (log out and in once after installing Skerra), then start Skerra again. On KDE Plasma, Skerra loads its KWin script itself when it starts.</source>
        <translation>In einer Wayland-Sitzung sieht nur der Compositor den Mauszeiger. Schalten Sie unter GNOME die Erweiterung von Skerra mit „gnome-extensions enable skerra@skerra.org“ ein (nach der Installation von Skerra einmal ab- und wieder anmelden) und starten Sie Skerra dann neu. Unter KDE Plasma lädt Skerra sein KWin-Skript beim Start selbst.</translation>
    </message>
    <message>
        <source>Read at text cursor</source>
        <translation>An der Textmarke lesen</translation>
    </message>
    <message>
        <source>Try sample</source>
        <translation>Beispiel ausprobieren</translation>
    </message>
    <message>
        <source>Read clipboard</source>
        <translation>Zwischenablage lesen</translation>
    </message>
    <message>
        <source>Copy last passage</source>
        <translation>Letzten Text kopieren</translation>
    </message>
    <message>
        <source>Push to read</source>
        <translation>Zum Lesen halten</translation>
    </message>
    <message>
        <source>Hold Control–Alt only</source>
        <translation>Nur Strg–Alt halten</translation>
    </message>
    <message>
        <source>Word tick</source>
        <translation>Wort-Klick</translation>
    </message>
    <message>
        <source>Enable Accessibility…</source>
        <translation>Barrierefreiheit einschalten …</translation>
    </message>
    <message>
        <source>Record capture diagnostics (saves read text)</source>
        <translation>Erfassungsdiagnose aufzeichnen (speichert gelesenen Text)</translation>
    </message>
    <message>
        <source>Open capture logs</source>
        <translation>Erfassungsprotokolle öffnen</translation>
    </message>
    <message>
        <source>Third-party notices</source>
        <translation>Hinweise zu Drittanbietern</translation>
    </message>
    <message>
        <source>Quit Skerra</source>
        <translation>Skerra beenden</translation>
    </message>
    <message>
        <source>Saves the text Skerra reads and the app&apos;s accessibility structure to files on this computer, for debugging. Records older than 7 days, and beyond the newest 200, are deleted.</source>
        <translation>Speichert den Text, den Skerra liest, und die Barrierefreiheitsstruktur der Anwendung zur Fehlersuche in Dateien auf diesem Computer. Aufzeichnungen, die älter als 7 Tage sind oder über die neuesten 200 hinausgehen, werden gelöscht.</translation>
    </message>
    <message>
        <source>Control–Alt–Enter reads at text cursor</source>
        <translation>Strg–Alt–Eingabe liest an der Textmarke</translation>
    </message>
</context>
</TS>
