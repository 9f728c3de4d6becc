// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

namespace skerra::atspi::ApplicationShapes {

// Shapes of application trees that the backend reads in their own way. Each is recognised by
// the tree's shape, not by the application's name, so that another word processor, PDF
// viewer or tabbed editor of the same shape is read alike.

// A word processor's paragraph or heading (LibreOffice Writer's): outside text with embedded
// objects, a paragraph or heading holding its own text. Its text carries the hyphens of its
// layout and a list item's drawn bullet; it is presented as one text run.
bool isWordProcessorParagraph(AtspiNode& node);

// A word processor's document (Writer's): a document text holding no text of its own, only
// its paragraphs.
bool isWordProcessorDocument(AtspiNode& node);

// A printed page of a document viewer (Evince's PDF page): a page with text, which has a line
// feed after every printed line. The capture reads it by lines and their boxes.
bool isPrintedPage(AtspiNode& node);

// A document viewer's view of its printed pages (Evince's): a document frame without text of
// its own, its pages its children.
bool isDocumentViewerView(AtspiNode& node);

// A terminal's screen (VTE's): a terminal with text, the rows on screen with their soft wraps
// joined. A shell's prompt line in it is a paragraph of its own.
bool isTerminalScreen(AtspiNode& node);

// An editor component's text view (KTextEditor's) is recognised by its flat character boxes,
// measured: see FlatBoxPlacement.h.

// A tab of a tabbed editor's notebook (Geany, gedit, mousepad on GTK 3): showing while its box
// covers only the tab's label, and its content covers the page.
bool isEditorPageTab(AtspiNode& node);

} // namespace skerra::atspi::ApplicationShapes
