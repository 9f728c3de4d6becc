// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControllerTestSupport.h"

namespace skerra::testing {
namespace {

// A passage captured from gedit is on screen when each test begins.
class ControllerScopeTest : public ControllerHarness {
protected:
    // The escape clears the welcome sample so that the press can capture. That capture is request
    // 0, which is why re-queries in these tests start at index 1. One second takes the passage
    // past its start delay. The texts declared below are already set here, since member
    // initializers run before the constructor's body.
    ControllerScopeTest() {
        reader->escape();
        readPassage(paragraph);
        scheduler.advanceBy(1s);
    }

    const std::u16string paragraph = u"First sentence here. Second one follows.";
    // Holds the paragraph's words with other spacing and a line break, so a plain substring search
    // would not find the paragraph in it.
    const std::u16string section =
        u"Heading\n\nFirst   sentence here.\nSecond one follows.\n\nMore.";
};

TEST_F(ControllerScopeTest, NarrowingGivesTheSentenceAndWideningRestoresThePassage) {
    // Narrowing keeps the sentence around the current word, so the position is first moved out of
    // the first sentence.
    model().moveWord(3); // "Second"
    app->changeScope(-1);
    EXPECT_EQ(source(), u"Second one follows.");
    EXPECT_EQ(model().scope(), ReadingScope::sentence);
    EXPECT_EQ(model().contextBlockCount(), 1);
    EXPECT_TRUE(model().controlsExpanded());
    app->changeScope(-1);
    EXPECT_EQ(message(), "This is the smallest reading scope.");
    // A positive context step widens a sentence like the scope control.
    app->changeContext(1);
    EXPECT_EQ(source(), paragraph);
    EXPECT_EQ(model().scope(), ReadingScope::paragraph);
    app->changeScope(-1);
    app->changeScope(1);
    EXPECT_EQ(source(), paragraph);
    EXPECT_EQ(capture.requests.size(), 1U); // no re-query for any of it
}

TEST_F(ControllerScopeTest, WideningReQueriesTheSectionAtTheCapturedPointAndChecksContainment) {
    app->changeScope(1);
    ASSERT_EQ(capture.requests.size(), 2U);
    const auto& query = capture.last().request;
    // The query repeats the point of the first request and names process 42 as its source, which
    // ties the wider text to the place and application of the passage on screen.
    EXPECT_EQ(query.point, capture.requests[0].request.point);
    EXPECT_EQ(query.sourceProcessID, 42);
    EXPECT_EQ(query.scope.kind, CaptureScope::Kind::section);
    EXPECT_TRUE(model().scopeIsChanging());
    app->changeScope(1); // ignored while a re-query runs
    EXPECT_EQ(capture.requests.size(), 2U);

    // Whitespace does not matter for containment.
    capture.answer(1, passage(section, 1, "heading section"));
    EXPECT_EQ(source(), section);
    EXPECT_EQ(model().scope(), ReadingScope::section);
    EXPECT_FALSE(model().scopeIsChanging());
    EXPECT_EQ(outline.shown.size(), 2U);

    app->changeScope(-1); // back to the paragraph, which must lie inside the section
    // Request 2 asked for the paragraph, but the answer is not part of the section. It is refused,
    // and both text and scope stay as they were.
    capture.answer(2, passage(u"Something else entirely."));
    EXPECT_EQ(source(), section);
    EXPECT_EQ(message(), "The source text changed. Capture it again to adjust its scope.");
    // The refused answer has ended its scope change, so this step goes out as a new request, index
    // 3. A failed capture gets a message of its own, apart from the one for changed text.
    app->changeScope(-1);
    capture.answer(3, CaptureError::unavailable);
    EXPECT_EQ(message(),
              "The source app did not expose that scope. The current passage is unchanged.");
    EXPECT_EQ(source(), section);
}

// The capture's language decides where sentences end, for the passage and for every scope
// and context change made from it, whatever language the re-query answers with.
TEST_F(ControllerScopeTest, TheCapturedLanguageKeepsSentencesWholeThroughScopeChanges) {
    // The full stops in "z. B." do not end a sentence in German, so this text counts as two
    // sentences under "de".
    const std::u16string german = u"Er kauft z. B. Brot und Milch. Dann geht er heim.";
    reader->escape();
    monitor.press();
    monitor.release();
    CapturedText answer = passage(german);
    answer.language = "de";
    capture.answer(capture.requests.size() - 1, answer);
    EXPECT_EQ(model().language(), "de");
    EXPECT_EQ(model().document().sentences().size(), 2U);

    model().moveWord(3); // "B."
    app->changeScope(-1);
    EXPECT_EQ(source(), u"Er kauft z. B. Brot und Milch.");
    app->changeContext(1);
    EXPECT_EQ(source(), german);
    app->changeContext(1);
    // The re-query adds a third sentence with another "z. B.". The count stays at 3 only if the
    // language of the first capture is still applied to the new text.
    capture.answer(capture.requests.size() - 1, passage(german + u" Vorher z. B. nichts.", 2));
    EXPECT_EQ(model().contextBlockCount(), 2);
    EXPECT_EQ(model().document().sentences().size(), 3U);

    // A later capture without a language does not keep the previous passage's.
    reader->escape();
    readPassage(german);
    EXPECT_EQ(model().language(), "");
}

TEST_F(ControllerScopeTest, ContextStepsAddUpAndOnlyAnAcceptedAnswerChangesTheCount) {
    app->changeContext(1);
    app->changeContext(1);
    app->changeContext(1);
    // The first capture plus one request per step. Each step counts on from the number last asked
    // for, not from the one displayed: the display stays at 1 while 2, 3 and 4 are requested.
    ASSERT_EQ(capture.requests.size(), 4U);
    EXPECT_EQ(capture.requests[1].request.scope.count, 2);
    EXPECT_EQ(capture.requests[2].request.scope.count, 3);
    EXPECT_EQ(capture.requests[3].request.scope.count, 4);
    EXPECT_TRUE(capture.requests[1].token->isCancelled());
    EXPECT_TRUE(capture.requests[2].token->isCancelled());
    EXPECT_EQ(model().contextBlockCount(), 1);

    capture.answer(2, passage(u"Before. " + paragraph, 3)); // replaced: dropped
    EXPECT_EQ(source(), paragraph);
    capture.answer(3, passage(u"Before. " + paragraph + u" After.", 3));
    // Four blocks were asked for and three came back. The answer's own count is taken over, and
    // the shortfall is what brings up the message about the end of the text.
    EXPECT_EQ(model().contextBlockCount(), 3);
    EXPECT_EQ(model().scope(), ReadingScope::context);
    EXPECT_EQ(message(), "End of the available text.");

    // Scrolling back to the displayed count while a re-query is pending still re-queries.
    app->changeContext(1);
    app->changeContext(-1);
    ASSERT_EQ(capture.requests.size(), 6U);
    EXPECT_EQ(capture.last().request.scope.count, 3);
    capture.answer(5, passage(paragraph, 1));
    // The scope follows the number of blocks in the answer: 3 gave `context` above, and 1 gives
    // `paragraph` although 3 were requested.
    EXPECT_EQ(model().scope(), ReadingScope::paragraph);
}

TEST_F(ControllerScopeTest, TheContextCountStaysWithinOneAndThirtyTwo) {
    app->changeContext(-8);
    EXPECT_EQ(capture.requests.size(), 1U); // 1 stays 1: nothing asked
    // Even a step that changes nothing pauses playback and opens the controls.
    EXPECT_FALSE(model().isPlaying());
    EXPECT_TRUE(model().controlsExpanded());
    // The steps ask for 9, 17, 25 and then 32 in place of 33; the fifth finds the limit already
    // reached.
    for (int i = 0; i < 5; ++i) {
        app->changeContext(8);
    }
    EXPECT_EQ(capture.last().request.scope.count, 32);
}

TEST_F(ControllerScopeTest, AnswersAfterHidingOrANewCaptureAreDropped) {
    app->changeContext(2);
    reader->escape();
    // This answer contains the paragraph and would otherwise fit the request for three blocks, so
    // only the hiding can be the reason it is dropped.
    capture.answer(1, passage(paragraph + u" More.", 3));
    EXPECT_EQ(source(), paragraph);
    EXPECT_EQ(model().contextBlockCount(), 1);
}

TEST_F(ControllerScopeTest, NothingHappensWhileCapturingOrWithoutWords) {
    reader->escape();
    monitor.press();
    // Counted after the press, so the running capture is included and any further request would
    // come from the two scope commands.
    const auto requests = capture.requests.size();
    app->changeScope(1);
    app->changeContext(1);
    EXPECT_EQ(capture.requests.size(), requests);
    EXPECT_FALSE(model().controlsExpanded());
}

TEST_F(ControllerScopeTest, TheSampleAndTheClipboardHaveNoSourceToReQuery) {
    desktop.clipboard = QStringLiteral("  Clipboard words. Two sentences.\n");
    app->readClipboard();
    // The clipboard text is shown with its outer spaces and line break intact.
    EXPECT_EQ(source(), u"  Clipboard words. Two sentences.\n");
    EXPECT_EQ(model().sourceName(), "Clipboard");
    app->changeContext(1);
    EXPECT_EQ(message(), "The chosen text has no surrounding context available.");
    app->changeScope(1);
    EXPECT_EQ(message(), "Section context is unavailable for this source.");
    // Narrowing works on the text at hand and needs no source, so it succeeds where both widening
    // steps could only give a message.
    app->changeScope(-1);
    EXPECT_EQ(model().scope(), ReadingScope::sentence);
    EXPECT_EQ(capture.requests.size(), 1U);
}

TEST_F(ControllerScopeTest, ClipboardAndCopyCommands) {
    // A clipboard without text and one holding only white space must lead to the same issue.
    for (const std::optional<QString>& empty :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral(" \n\t"))}) {
        desktop.clipboard = empty;
        app->readClipboard();
        EXPECT_EQ(model().issue(), CaptureError::unavailable);
        EXPECT_EQ(model().sourceName(), "Skerra");
        EXPECT_TRUE(reader->isVisible());
    }
    app->copyLastPassage(); // an empty passage leaves the clipboard alone
    EXPECT_EQ(desktop.clipboard, QStringLiteral(" \n\t"));

    reader->escape();
    readPassage(paragraph);
    model().moveWord(1);
    // Copying the read text takes everything up to and including the current word, here the
    // second; the other command copies the whole passage wherever the reader stands.
    reader->actions.copyReadText();
    EXPECT_EQ(desktop.clipboard, QStringLiteral("First sentence"));
    app->copyLastPassage();
    EXPECT_EQ(desktop.clipboard, QString::fromStdU16String(paragraph));
}

TEST_F(ControllerScopeTest, DiagnosticsSwitchAndFolders) {
    QAction* diagnosticsItem =
        menuItem(QStringLiteral("Record capture diagnostics (saves read text)"));
    // The stored value is compared after each click, so the switch has to reach the store at once
    // and not at shutdown.
    diagnosticsItem->trigger();
    EXPECT_EQ(store.value("recordCaptureDiagnostics"), nlohmann::json(true));
    EXPECT_TRUE(diagnosticsItem->isChecked());
    diagnosticsItem->trigger();
    EXPECT_EQ(store.value("recordCaptureDiagnostics"), nlohmann::json(false));

    app->showCaptureLogs();
    ASSERT_EQ(desktop.opened.size(), 1U);
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(),
              (folder.path() / "CaptureLogs").string());
    app->showNotices(); // none installed: nothing opens
    EXPECT_EQ(desktop.opened.size(), 1U);
    app->enableAccess();
    EXPECT_EQ(desktop.accessibilityRequests, 1);
}

} // namespace
} // namespace skerra::testing
