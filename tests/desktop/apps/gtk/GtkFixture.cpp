// SPDX-License-Identifier: GPL-3.0-or-later
// A GTK 3 window with the widgets the desktop tests read: a multi-paragraph text view, two
// labels, a single-line entry and a password entry.
//   skerra-gtk-fixture [--report FILE] [--position X,Y]

#include "../FixtureReport.h"
#include "../FixtureText.h"

#include <gtk/gtk.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using skerra::fixture::ScreenRect;

// main, the draw handler and the idle callback share this through a raw pointer, so it has to
// outlive gtk_main; it is a local of main, which does. The widget pointers are borrowed: the
// window and its box hold the widgets.
struct Fixture {
    GtkWidget* window = nullptr;
    GtkWidget* label = nullptr;
    GtkWidget* secondLabel = nullptr;
    GtkWidget* entry = nullptr;
    GtkWidget* password = nullptr;
    GtkWidget* textView = nullptr;
    std::string reportPath;
    // Set by the first draw that queues a report and not cleared again, so later redraws do not
    // queue another.
    bool reportScheduled = false;
};

// Translates the widget's top left corner into its toplevel's coordinates and adds the toplevel's
// origin on the screen: an origin of (100, 50) and a corner at (12, 40) give (112, 90). For the
// toplevel itself the translation adds nothing. The size is the allocated one.
ScreenRect widgetRect(GtkWidget* widget) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(widget, toplevel, 0, 0, &x, &y);
    int originX = 0;
    int originY = 0;
    // The toplevel has a GDK window only once it is realized, so this must not run before the
    // window is shown.
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &originX, &originY);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return {originX + x, originY + y, allocation.width, allocation.height};
}

// The union of the character cells of one buffer line (paragraph i is line 2i), and of those on its
// first display line.
std::pair<ScreenRect, ScreenRect> paragraphRects(GtkTextView* view, int line) {
    GdkWindow* textWindow = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT);
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(textWindow, &originX, &originY);

    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_line(gtk_text_view_get_buffer(view), &iter, line);
    ScreenRect whole;
    ScreenRect first;
    // -1 means that no cell has been seen yet; the first cell's y then marks the first display
    // line.
    int firstY = -1;
    // The loop stops before the line break, which therefore adds no cell. An empty line ends at
    // once and leaves both rectangles empty.
    while (!gtk_text_iter_ends_line(&iter)) {
        GdkRectangle cell;
        gtk_text_view_get_iter_location(view, &iter, &cell);
        int x = 0;
        int y = 0;
        // Iterator locations are in buffer coordinates, which do not move with scrolling. The
        // conversion takes the scroll position off, and the text window's origin then makes them
        // screen coordinates.
        gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_TEXT, cell.x, cell.y, &x, &y);
        const ScreenRect screen{originX + x, originY + y, cell.width, cell.height};
        whole = whole.united(screen);
        if (firstY < 0) {
            firstY = cell.y;
        }
        // Cells of a wrapped paragraph's later display lines have another y in the buffer, so they
        // extend only the whole rectangle.
        if (cell.y == firstY) {
            first = first.united(screen);
        }
        gtk_text_iter_forward_char(&iter);
    }
    return {whole, first};
}

// Runs as an idle callback queued by onFirstDraw, once: G_SOURCE_REMOVE drops the source. When the
// report cannot be written it ends the main loop, so the window does not stay open.
gboolean writeGeometry(gpointer data) {
    auto* fixture = static_cast<Fixture*>(data);
    namespace fx = skerra::fixture;
    // A braced list whose items are all pairs starting with a string becomes a JSON object. The
    // texts are the shared constants, not read back from the widgets, so the password is reported
    // in clear although the entry masks it.
    nlohmann::json widgets = {
        {"label", fx::widgetJson("label", fx::label, widgetRect(fixture->label))},
        {"secondLabel", fx::widgetJson("label", fx::secondLabel, widgetRect(fixture->secondLabel))},
        {"entry", fx::widgetJson("entry", fx::entry, widgetRect(fixture->entry))},
        {"password", fx::widgetJson("password", fx::password, widgetRect(fixture->password))},
        {"textView", fx::widgetJson("textView", "", widgetRect(fixture->textView))},
    };
    nlohmann::json paragraphs = nlohmann::json::array();
    auto* view = GTK_TEXT_VIEW(fixture->textView);
    for (std::size_t i = 0; i < fx::paragraphs.size(); ++i) {
        const auto [whole, first] = paragraphRects(view, static_cast<int>(2 * i));
        paragraphs.push_back(fx::paragraphJson(fx::paragraphs[i], whole, first));
    }
    const nlohmann::json report = {
        {"toolkit", "gtk"},
        {"pid", getpid()},
        {"title", gtk_window_get_title(GTK_WINDOW(fixture->window))},
        {"window", fx::toJson(widgetRect(fixture->window))},
        {"widgets", widgets},
        {"paragraphs", paragraphs},
    };
    if (!fx::writeReport(fixture->reportPath, report)) {
        gtk_main_quit();
    }
    return G_SOURCE_REMOVE;
}

// The text view validates its layout in idle handlers above G_PRIORITY_LOW, so a low-priority
// idle after the first frame sees the final line positions.
gboolean onFirstDraw(GtkWidget*, cairo_t*, gpointer data) {
    auto* fixture = static_cast<Fixture*>(data);
    if (!fixture->reportScheduled && !fixture->reportPath.empty()) {
        fixture->reportScheduled = true;
        g_idle_add_full(G_PRIORITY_LOW, writeGeometry, fixture, nullptr);
    }
    // FALSE lets the draw signal go on to other handlers.
    return FALSE;
}

// The copy into a std::string supplies the terminating null that a string_view does not promise.
// GTK keeps its own copy, so the temporary may go at the end of the statement.
GtkWidget* newLabel(std::string_view text) {
    GtkWidget* label = gtk_label_new(std::string(text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    return label;
}

// An invisible entry still holds the real text; only its display is masked.
GtkWidget* newEntry(std::string_view text, bool visible) {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), std::string(text).c_str());
    gtk_entry_set_visibility(GTK_ENTRY(entry), visible ? TRUE : FALSE);
    return entry;
}

} // namespace

int main(int argc, char** argv) {
    // GTK takes the options it knows out of argv here, so this has to come before
    // parseFixtureOptions, which rejects whatever it does not know.
    gtk_init(&argc, &argv);
    // A focused entry would select all of its text, and a capture over it would read that
    // selection instead of the field.
    g_object_set(gtk_settings_get_default(), "gtk-entry-select-on-focus", FALSE, nullptr);
    skerra::fixture::FixtureOptions options;
    if (const auto error = skerra::fixture::parseFixtureOptions(argc, argv, options)) {
        std::cerr << "skerra-gtk-fixture: " << *error << '\n';
        return 2;
    }

    Fixture fixture;
    fixture.reportPath = options.reportPath;
    fixture.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(fixture.window), "Skerra GTK fixture");
    gtk_window_set_default_size(GTK_WINDOW(fixture.window), 620, 640);
    if (options.position) {
        gtk_window_move(GTK_WINDOW(fixture.window), options.position->first,
                        options.position->second);
    }
    g_signal_connect(fixture.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_container_add(GTK_CONTAINER(fixture.window), box);

    fixture.label = newLabel(skerra::fixture::label);
    fixture.secondLabel = newLabel(skerra::fixture::secondLabel);
    fixture.entry = newEntry(skerra::fixture::entry, true);
    fixture.password = newEntry(skerra::fixture::password, false);

    std::string text;
    for (const auto paragraph : skerra::fixture::paragraphs) {
        // Paragraphs are separated by a blank line, as in prose.
        text += text.empty() ? "" : "\n\n";
        text += paragraph;
    }
    fixture.textView = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(fixture.textView), GTK_WRAP_WORD);
    gtk_text_view_set_pixels_below_lines(GTK_TEXT_VIEW(fixture.textView), 10);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(fixture.textView)),
                             text.c_str(), -1);
    // Connected after the default handler, so the view has drawn itself when onFirstDraw runs.
    g_signal_connect_after(fixture.textView, "draw", G_CALLBACK(onFirstDraw), &fixture);

    gtk_box_pack_start(GTK_BOX(box), fixture.label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), fixture.secondLabel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), fixture.entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), fixture.password, FALSE, FALSE, 0);
    // Only the text view expands, so it takes the height the other widgets leave.
    gtk_box_pack_start(GTK_BOX(box), fixture.textView, TRUE, TRUE, 0);

    gtk_widget_show_all(fixture.window);
    gtk_main();
    return 0;
}
