// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt 6 Widgets window with the widgets the desktop tests read: a multi-paragraph QTextEdit,
// two QLabels, a plain QLineEdit and a password QLineEdit.
//   skerra-qt-fixture [--report FILE] [--position X,Y]

#include "../FixtureReport.h"
#include "../FixtureText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <iostream>
#include <unistd.h>

namespace {

using skerra::fixture::ScreenRect;

// Uses the width and height rather than right() and bottom(), which in a QRect lie one pixel short
// of the true edge.
ScreenRect toScreen(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Maps the widget's own corner to the screen. For the window itself this is the area inside the
// window manager's frame, as size() leaves the frame out too.
ScreenRect widgetRect(const QWidget* widget) {
    return toScreen(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The length is passed along because a string_view need not end in a null. The result is UTF-16,
// so a character outside the basic plane, such as U+1F642, takes two units in it.
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds the widgets in its constructor and measures them in report(), which gives final positions
// only once the window is shown and laid out. The member pointers are borrowed: adding the widgets
// to the layout makes them children of the window, which deletes them.
class FixtureWindow : public QWidget {
public:
    FixtureWindow() {
        setWindowTitle(QStringLiteral("Skerra Qt fixture"));
        resize(620, 640);
        auto* layout = new QVBoxLayout(this);
        label_ = new QLabel(fromView(skerra::fixture::label));
        secondLabel_ = new QLabel(fromView(skerra::fixture::secondLabel));
        entry_ = new QLineEdit(fromView(skerra::fixture::entry));
        password_ = new QLineEdit(fromView(skerra::fixture::password));
        password_->setEchoMode(QLineEdit::Password);
        QStringList paragraphs;
        for (const auto paragraph : skerra::fixture::paragraphs) {
            paragraphs << fromView(paragraph);
        }
        textEdit_ = new QTextEdit;
        // Paragraphs are separated by a blank line, as in prose.
        textEdit_->setPlainText(paragraphs.join(QStringLiteral("\n\n")));
        layout->addWidget(label_);
        layout->addWidget(secondLabel_);
        layout->addWidget(entry_);
        layout->addWidget(password_);
        layout->addWidget(textEdit_, 1);
    }

    nlohmann::json report() const {
        namespace fx = skerra::fixture;
        nlohmann::json widgets = {
            {"label", fx::widgetJson("label", fx::label, widgetRect(label_))},
            {"secondLabel", fx::widgetJson("label", fx::secondLabel, widgetRect(secondLabel_))},
            {"entry", fx::widgetJson("entry", fx::entry, widgetRect(entry_))},
            {"password", fx::widgetJson("password", fx::password, widgetRect(password_))},
            {"textView", fx::widgetJson("textView", "", widgetRect(textEdit_))},
        };
        nlohmann::json paragraphs = nlohmann::json::array();
        const QTextDocument* document = textEdit_->document();
        // Lines are laid out in document coordinates. Taking the scroll position off gives
        // viewport coordinates: a line at y 300 with the vertical bar at 120 is drawn at y 180.
        const QPoint scroll(textEdit_->horizontalScrollBar()->value(),
                            textEdit_->verticalScrollBar()->value());
        const QWidget* viewport = textEdit_->viewport();
        // Counts the blocks that hold text, not all blocks, so that it pairs each with its entry
        // in the shared paragraphs. An empty entry there would shift the pairs after it.
        std::size_t index = 0;
        for (QTextBlock block = document->begin(); block.isValid() && index < fx::paragraphs.size();
             block = block.next()) {
            if (block.text().isEmpty()) {
                continue; // the blank line between two paragraphs
            }
            // Line rectangles are relative to their block's layout, so the block's origin has to
            // be added to them.
            const QPointF blockOrigin =
                document->documentLayout()->blockBoundingRect(block).topLeft();
            ScreenRect whole;
            ScreenRect first;
            const QTextLayout* textLayout = block.layout();
            for (int line = 0; line < textLayout->lineCount(); ++line) {
                // naturalTextRect covers the text itself rather than the full line width.
                // toAlignedRect rounds outwards, so no part of a glyph line is cut off: a span
                // from 10.3 to 20.6 becomes 10 to 21.
                const QRect inDocument = textLayout->lineAt(line)
                                             .naturalTextRect()
                                             .translated(blockOrigin)
                                             .toAlignedRect();
                const ScreenRect onScreen = toScreen(
                    QRect(viewport->mapToGlobal(inDocument.topLeft() - scroll), inDocument.size()));
                whole = whole.united(onScreen);
                if (line == 0) {
                    first = onScreen;
                }
            }
            paragraphs.push_back(fx::paragraphJson(fx::paragraphs[index], whole, first));
            ++index;
        }
        return {
            {"toolkit", "qt"},
            {"pid", getpid()},
            {"title", windowTitle().toStdString()},
            {"window", fx::toJson(widgetRect(this))},
            {"widgets", widgets},
            {"paragraphs", paragraphs},
        };
    }

private:
    QLabel* label_ = nullptr;
    QLabel* secondLabel_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QLineEdit* password_ = nullptr;
    QTextEdit* textEdit_ = nullptr;
};

// Polls until the window is exposed and its layout settled, then writes the report once.
void writeReportWhenExposed(const FixtureWindow& window, const std::string& path) {
    // The window is the timer's context object, so a pending call is dropped if the window goes
    // first and the captured reference cannot dangle. The path is captured by value because this
    // function has returned by the time the timer fires.
    QTimer::singleShot(50, &window, [&window, path] {
        // There is no native window handle until the window has been created. Each failed test
        // sets a new 50 ms timer, with no limit on the number of tries.
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
            writeReportWhenExposed(window, path);
            return;
        }
        // No timer is set after this point, so the report is written once. A failed write ends the
        // program with status 1.
        if (!skerra::fixture::writeReport(path, window.report())) {
            QApplication::exit(1);
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    // Has to exist before any widget, and takes Qt's own options out of argv before
    // parseFixtureOptions would reject them. The window is declared later and so is destroyed
    // first.
    QApplication application(argc, argv);
    skerra::fixture::FixtureOptions options;
    if (const auto error = skerra::fixture::parseFixtureOptions(argc, argv, options)) {
        std::cerr << "skerra-qt-fixture: " << *error << '\n';
        return 2;
    }
    FixtureWindow window;
    if (options.position) {
        window.move(options.position->first, options.position->second);
    }
    window.show();
    if (!options.reportPath.empty()) {
        writeReportWhenExposed(window, options.reportPath);
    }
    return QApplication::exec();
}
