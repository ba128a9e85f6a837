/*
 * Checks the code editor's parts without a view: the highlighter's colours, the document that maps
 * a whole text to the lines shown, and the search that runs on it. A CodeDocument keeps the full
 * text and fills a QTextDocument with the part that is visible, leaving out folded lines and, when
 * a window size is set, rows far from the view. Edits made in the shown document travel back into
 * the full text, so the tests edit through a QTextCursor and compare both sides. Positions
 * therefore come in two kinds, in the full text and in the shown one, and textPosition(),
 * shownPosition() and reveal() convert between them.
 */
#include "views/editor/code_document.h"
#include "views/editor/code_highlighter.h"
#include "views/editor/find_controller.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace quenzit {
namespace {

// Keeps the alpha byte of the value, which the plain QColor constructor for a QRgb would ignore.
QColor rgb(QRgb value)
{
    return QColor::fromRgba(value);
}

TEST(CodeHighlighter, ColoursEachLanguageInTheLightTheme)
{
    struct Case {
        const char* name;
        const char* language;
        QString text;
        int position; // in the first line
        QRgb color;
    };
    // Positions count from 0 and point inside the token meant. In "mixed-port: 7890" the number
    // starts at 12, so 13 is its second digit; in "cipher: aes-128-gcm" 13 is the 2 of 128, which
    // must not be coloured as a number.
    const Case cases[] = {
        {"yaml key", "yaml", "mixed-port: 7890", 0, 0xFF986801},
        {"yaml number", "yaml", "mixed-port: 7890", 13, 0xFF986801},
        {"yaml string", "yaml", "name: \"hk 1\"", 8, 0xFF50A14F},
        {"yaml literal", "yaml", "ipv6: false", 7, 0xFF0184BB},
        {"yaml comment", "yaml", "a: 1 # note", 7, 0xFFA0A1A7},
        {"yaml bullet", "yaml", "- MATCH,DIRECT", 0, 0xFF4078F2},
        {"yaml plain value", "yaml", "mode: rule", 7, CodeHighlighter::kPlain},
        {"digits inside a name stay plain", "yaml", "cipher: aes-128-gcm", 13, CodeHighlighter::kPlain},
        {"javascript keyword", "javascript", "const main = 1", 1, 0xFFA626A4},
        {"javascript block comment", "javascript", "/* x */ return", 3, 0xFFA0A1A7},
        {"json key", "json", "{\"port\": 7890}", 2, 0xFF986801},
        {"json string value", "json", "{\"a\": \"b\"}", 7, 0xFF50A14F},
        {"unknown language stays plain", "toml", "a = \"b\"", 5, CodeHighlighter::kPlain},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTextDocument document(each.text);
        CodeHighlighter highlighter;
        highlighter.setLanguage(QString::fromLatin1(each.language));
        highlighter.setDocument(&document);
        // Colours the text at once; the event loop does not run before the colours are read.
        highlighter.rehighlight();
        EXPECT_EQ(highlighter.colorAt(0, each.position), rgb(each.color));
    }
}

TEST(CodeHighlighter, TheDarkThemeRecoloursTheTextAndTheViewInTheDarkPalette)
{
    // Position 1 lies in the keyword, 13 is the x and 18 is the n of the note.
    QTextDocument document("const main = x // note");
    CodeHighlighter highlighter;
    highlighter.setLanguage("javascript");
    highlighter.setDocument(&document);
    highlighter.rehighlight();
    EXPECT_EQ(highlighter.colorAt(0, 1), rgb(0xFFA626A4));

    // No rehighlight() follows, so switching the theme has to recolour the text by itself.
    highlighter.setDark(true);
    // The dark expectations are read from the palette, while the light ones are written out as
    // values. A changed light colour therefore needs a change here as well.
    const CodePalette& dark = CodePalette::of(true);
    EXPECT_EQ(highlighter.colorAt(0, 1), rgb(dark.keyword)) << "an already coloured text follows";
    EXPECT_EQ(highlighter.colorAt(0, 13), rgb(dark.plain));
    EXPECT_EQ(highlighter.colorAt(0, 18), rgb(dark.comment));
    EXPECT_EQ(highlighter.backgroundColor(), rgb(dark.background));
    // Every kind of text stands out from the dark background.
    for (const QRgb color :
        {dark.plain, dark.comment, dark.keyword, dark.literal, dark.string, dark.attribute, dark.symbol})
        EXPECT_GT(qGray(color), qGray(dark.background) + 60) << std::hex << color;

    highlighter.setDark(false);
    EXPECT_EQ(highlighter.colorAt(0, 1), rgb(0xFFA626A4));
    EXPECT_EQ(highlighter.backgroundColor(), rgb(CodeHighlighter::kBackground));
}

TEST(CodeHighlighter, CommentsAreItalicAcrossLines)
{
    QTextDocument document("/* one\ntwo */ const");
    CodeHighlighter highlighter;
    highlighter.setLanguage("javascript");
    highlighter.setDocument(&document);
    highlighter.rehighlight();
    const QTextBlock second = document.findBlockByNumber(1);
    const auto formats = second.layout()->formats();
    // front() below needs at least one format range.
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.front().format.foreground().color(), rgb(0xFFA0A1A7));
    EXPECT_TRUE(formats.front().format.fontItalic());
    EXPECT_EQ(highlighter.colorAt(1, 8), rgb(0xFFA626A4)) << "the keyword after the comment";
}

TEST(CodeDocument, ReplacingAllIsOneUndoStepAndHistoryCanBeCleared)
{
    QTextDocument document;
    document.setPlainText("a: 1");
    CodeDocument code;
    code.setTextDocument(&document);
    EXPECT_FALSE(code.canUndo());
    // The Windows line break is stored as a single \n, so lengths and positions count one
    // character for it.
    code.replaceAll("b: 2\r\nc: 3");
    EXPECT_EQ(code.text(), "b: 2\nc: 3");
    EXPECT_TRUE(code.canUndo());
    code.undo();
    EXPECT_EQ(code.text(), "a: 1");
    EXPECT_TRUE(code.canRedo());
    // Redo and one more replacement leave steps to undo, so the checks after clearHistory() prove
    // that something was cleared.
    code.redo();
    code.replaceAll("");
    EXPECT_EQ(code.text(), "");
    code.clearHistory();
    EXPECT_FALSE(code.canUndo());
    EXPECT_FALSE(code.canRedo());
}

TEST(CodeDocument, FoldedLinesLeaveTheShownTextAndEditsReachTheRightLines)
{
    const QString profile = "proxies:\n- name: a\n  type: ss\nrules: []";
    QTextDocument shown;
    shown.setPlainText(profile);
    CodeDocument code;
    // The regions are read straight after the text is set, without an event loop running, so they
    // must not wait for a delay.
    code.setRegionDelay(0);
    code.setTextDocument(&shown);
    EXPECT_EQ(code.regionEnd(0), 2);
    code.toggleFold(3);
    EXPECT_FALSE(code.isFolded(3)) << "a line that starts no region does not fold";

    code.toggleFold(0);
    EXPECT_EQ(shown.toPlainText(), "proxies:\nrules: []");
    EXPECT_EQ(code.text(), profile) << "folding keeps every line of the text";
    EXPECT_EQ(code.rowCount(), 2);
    EXPECT_EQ(code.lineCount(), 4);
    EXPECT_EQ(code.rowInfo(1).value("line").toInt(), 3) << "the row after the fold shows line 4";
    EXPECT_TRUE(code.rowInfo(0).value("folded").toBool());

    // Typing on the row after the fold lands on its line; the fold stays.
    QTextCursor cursor(shown.findBlockByNumber(1));
    cursor.insertText("x");
    EXPECT_EQ(code.text(), "proxies:\n- name: a\n  type: ss\nxrules: []");
    // The cursor stands at 10 in the shown text, after the nine characters of the first line and
    // the x. The two hidden lines take 10 and 11 characters with their breaks, which gives 31.
    EXPECT_EQ(code.textPosition(cursor.position()), 31);
    EXPECT_TRUE(code.isFolded(0));

    // Taking away the header's line break ends the fold and keeps the hidden lines; one undo
    // step takes it back.
    cursor.movePosition(QTextCursor::StartOfBlock);
    // The break removed is the shown one at position 8. In the full text that is the header's own
    // break, so the first hidden line joins the header.
    cursor.deletePreviousChar();
    EXPECT_EQ(code.text(), "proxies:- name: a\n  type: ss\nxrules: []");
    EXPECT_EQ(shown.toPlainText(), code.text());
    EXPECT_FALSE(code.isFolded(0));
    code.undo();
    EXPECT_EQ(code.text(), "proxies:\n- name: a\n  type: ss\nxrules: []");
    EXPECT_EQ(shown.toPlainText(), code.text());

    // A selection over a folded region removes what shows and keeps what was hidden.
    code.toggleFold(0);
    ASSERT_EQ(shown.toPlainText(), "proxies:\nxrules: []");
    // The shown selection from 3 to 11 covers "xies:", the line break and "xr". In the full text
    // these are two separate pieces, 3 to 9 and 30 to 32, and the 21 hidden characters between
    // them survive.
    cursor.setPosition(3);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(code.text(), "pro- name: a\n  type: ss\nules: []");
    EXPECT_EQ(shown.toPlainText(), code.text());
}

TEST(CodeDocument, UndoReplaceAndFindWorkOnTheWholeText)
{
    QTextDocument shown;
    shown.setPlainText("a:\n  b: 1\n  c: 2\nd: 3");
    CodeDocument code;
    code.setRegionDelay(0);
    code.setTextDocument(&shown);
    code.toggleFold(0);
    // Replaces the full text although two of its lines are hidden, so undo has to bring those back
    // too.
    code.replaceAll("e: 4");
    EXPECT_EQ(shown.toPlainText(), "e: 4");
    code.undo();
    EXPECT_EQ(code.text(), "a:\n  b: 1\n  c: 2\nd: 3");
    EXPECT_EQ(shown.toPlainText(), code.text()) << "undo opens the folds first";
    EXPECT_TRUE(code.foldedLines().empty());

    // A position inside a fold opens it; one after it maps past the hidden lines.
    code.toggleFold(0);
    // In the full text d is at 17. The hidden lines take 14 characters, seven each with their
    // breaks, so it is shown at 3.
    EXPECT_EQ(code.reveal(code.text().indexOf("d")), 3);
    EXPECT_TRUE(code.isFolded(0));
    EXPECT_EQ(code.reveal(code.text().indexOf("c")), code.text().indexOf("c"));
    EXPECT_FALSE(code.isFolded(0));

    // A selection over a fold opens it before a copy, and grows over the hidden lines.
    code.toggleFold(0);
    // The cursor starts at 0, so the selection covers the header and its line break. Unfolding
    // inserts the hidden lines before the selection's end, and the cursor moves along with the
    // text.
    QTextCursor selection(&shown);
    selection.setPosition(shown.toPlainText().indexOf("d"), QTextCursor::KeepAnchor);
    code.unfoldWithin(selection.anchor(), selection.position());
    EXPECT_FALSE(code.isFolded(0));
    // QTextCursor returns line breaks in a selection as paragraph separators, so they are turned
    // back before comparing.
    EXPECT_EQ(selection.selectedText().replace(QChar::ParagraphSeparator, u'\n'), "a:\n  b: 1\n  c: 2\n");
}

TEST(CodeDocument, EditedFollowsTheOpenedTextWithLineBreaksNormalised)
{
    QTextDocument shown;
    shown.setPlainText("a\nb");
    CodeDocument code;
    code.setTextDocument(&shown);
    // The shown text has a plain \n here, so the difference in line breaks alone must not count as
    // an edit.
    code.setOpenedText(QStringLiteral("a\r\nb"));
    EXPECT_FALSE(code.edited());
    QTextCursor cursor(&shown);
    cursor.insertText("x");
    EXPECT_TRUE(code.edited());
    cursor.deletePreviousChar();
    EXPECT_FALSE(code.edited()) << "typing and deleting leaves the text as opened";
    // Adding y at the front and deleting b at the end turns "a\nb" into "ya\n". Both have three
    // characters, so comparing lengths would not notice the edit.
    cursor.insertText("y");
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
    EXPECT_TRUE(code.edited()) << "same length, other text";
    code.setOpenedText(QVariant());
    code.replaceAll("");
    EXPECT_FALSE(code.edited()) << "no opened text counts as an empty one";
}

TEST(CodeDocument, LongestLineFollowsEditsWithoutLayingOutTheText)
{
    QTextDocument document;
    document.setPlainText("a: 1\nlonger: 22\nb: 3");
    CodeDocument code;
    code.setRegionDelay(0);
    code.setTextDocument(&document);
    EXPECT_EQ(code.longestLine(), 10);
    QTextCursor cursor(document.findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(" # a comment that grows the line");
    // The last line had 4 characters and gets 32 more, which passes the 10 of "longer: 22".
    EXPECT_EQ(code.longestLine(), 36);
    // Removing the longest line lets the width shrink back.
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.removeSelectedText();
    EXPECT_EQ(code.longestLine(), 10);
}

// Numbers start at 0 and the last line has no break after it. A pattern may hold line breaks
// itself; then count is the number of groups, not of lines.
QString numberedLines(int count, const QString& pattern)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(pattern.arg(i));
    return lines.join(u'\n');
}

// The block counts from the top of the shown document, so with a window it is not the line number
// of the full text.
QString shownLine(const QTextDocument& shown, int block)
{
    return shown.findBlockByNumber(block).text();
}

TEST(CodeDocument, AWindowHoldsRowsAroundTheViewAndEditsReachTheirLines)
{
    const QString text = numberedLines(100, "line %1");
    QTextDocument shown;
    CodeDocument code;
    code.setRegionDelay(0);
    code.setWindowRows(10);
    code.setTextDocument(&shown);
    code.setText(text);
    EXPECT_EQ(shown.blockCount(), 10);
    EXPECT_EQ(code.rowCount(), 100);
    EXPECT_EQ(code.windowRow(), 0);

    // Near the window's edge the view gets a new window centred on what it shows; far inside,
    // none.
    code.showRows(3, 5);
    EXPECT_EQ(code.windowRow(), 0);
    code.showRows(50, 52);
    // The window is centred on the rows asked for: their middle is 51, and half of the ten rows is
    // 5, so it covers rows 46 to 55.
    EXPECT_EQ(code.windowRow(), 46);
    EXPECT_EQ(shownLine(shown, 0), "line 46");
    EXPECT_EQ(shownLine(shown, 9), "line 55");
    EXPECT_EQ(code.shownPosition(text.indexOf("line 3\n")), -1) << "outside the window";
    // Converts a position to the shown text and back, which has to end where it began.
    EXPECT_EQ(code.textPosition(code.shownPosition(text.indexOf("line 50"))), text.indexOf("line 50"));

    struct Edit {
        const char* name;
        int block;
        bool atEnd;
        QString typed;
        QString line; // the text's line the edit lands on
        QString expected;
    };
    const Edit edits[] = {
        {"the window's first line", 0, false, "x", "line 46", "xline 46"},
        {"the window's last line", 9, true, "y", "line 55", "line 55y"},
        {"a new line at the window's end", 9, true, "\nadded", "line 55y", "line 55y\nadded"},
    };
    QString expected = text;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        QTextCursor cursor(shown.findBlockByNumber(edit.block));
        if (edit.atEnd)
            cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(edit.typed);
        // At a line's end the break is part of the search, so that only a complete line ending
        // matches. Just the line itself is replaced, and the break stays.
        expected.replace(
            expected.indexOf(edit.line + (edit.atEnd ? "\n" : "")), edit.line.size(), edit.expected);
        EXPECT_EQ(code.text(), expected);
        EXPECT_EQ(code.windowRow(), 46) << "edits inside the window leave it where it is";
    }
    EXPECT_EQ(code.rowCount(), 101);

    // Undo after the window moved away takes the edits back and shows where.
    code.showRows(0, 2);
    ASSERT_EQ(code.windowRow(), 0);
    // The number of undo steps is left open. Undoing until none is left must end at the text given
    // to setText(), so setting the text is not a step itself.
    while (code.canUndo())
        code.undo();
    EXPECT_EQ(code.text(), text);
    EXPECT_GE(code.shownPosition(text.indexOf("line 46")), 0);
    // The shown document must hold exactly the ten lines that start at the window's row, wherever
    // undo has placed it.
    EXPECT_EQ(shown.toPlainText(), QStringList(text.split(u'\n').mid(code.windowRow(), 10)).join(u'\n'));

    // A find hit far away moves the window to it.
    const int hit = text.indexOf("line 90");
    // Takes a position in the full text and returns the one in the shown document, after moving
    // the window if needed.
    const int at = code.reveal(hit);
    EXPECT_EQ(shown.findBlock(at).text(), "line 90");
    EXPECT_EQ(code.textPosition(at), hit);

    // Replacing across the window's edge reaches the whole text, in one undo step.
    code.replaceText(text.indexOf("line 10\n"), text.indexOf("line 95"), "");
    EXPECT_TRUE(code.text().startsWith("line 0\n"));
    EXPECT_TRUE(code.text().contains("line 9\nline 95"));
    EXPECT_EQ(code.rowCount(), 15);
    EXPECT_EQ(shown.blockCount(), 10);
    EXPECT_EQ(shownLine(shown, 9), "line 99") << "the window ends with the shorter text";
    code.undo();
    EXPECT_EQ(code.text(), text);
}

TEST(CodeDocument, FoldsReachingPastTheWindowAndOutsideItKeepRowsInStep)
{
    const QString text = numberedLines(40, "group %1:\n  a: 1\n  b: 2");
    QTextDocument shown;
    CodeDocument code;
    code.setRegionDelay(0);
    code.setWindowRows(8);
    code.setTextDocument(&shown);
    code.setText(text);
    ASSERT_EQ(code.regionEnd(6), 8);
    code.showRows(60, 62);
    const int start = code.windowRow();
    ASSERT_EQ(start, 57);
    // A region running past the window's end folds; the window fills up again after it.
    code.toggleFold(63);
    EXPECT_TRUE(code.isFolded(63));
    EXPECT_EQ(code.windowRow(), 57);
    EXPECT_EQ(shownLine(shown, 6), "group 21:");
    EXPECT_EQ(shownLine(shown, 7), "group 22:");
    // A fold above the window moves the window's rows, not its lines.
    code.reveal(0);
    code.toggleFold(0);
    code.showRows(56, 58);
    EXPECT_EQ(shownLine(shown, 0),
        code.text().split(u'\n').at(code.rowInfo(code.windowRow()).value("line").toInt()));
    code.toggleFold(0);
    code.reveal(text.indexOf("group 19:"));
    // Holds a line number of the full text, looked up from the window's first row.
    const int row = code.rowInfo(code.windowRow()).value("line").toInt();
    EXPECT_EQ(shownLine(shown, 0), text.split(u'\n').at(row));
    EXPECT_EQ(code.text(), text) << "folding never changes the text";
}

TEST(CodeHighlighter, AWindowStartingInsideABlockCommentColoursItAsComment)
{
    QString text = "/* a long note\n";
    for (int i = 0; i < 30; ++i)
        text += "const x = " + QString::number(i) + "\n";
    text += "*/ const y = 1";
    QTextDocument shown;
    CodeDocument code;
    // The document needs the language as well, since it works out the comment state of lines the
    // highlighter never gets to see.
    code.setLanguage("javascript");
    code.setWindowRows(6);
    code.setTextDocument(&shown);
    CodeHighlighter highlighter;
    highlighter.setLanguage("javascript");
    highlighter.setDocument(&shown);
    code.setText(text);
    code.showRows(29, 30);
    ASSERT_EQ(code.windowRow(), 26);
    EXPECT_EQ(code.windowStartState(), 1);
    // The highlighter sees only the shown lines, so it must be told that the first one begins
    // inside a comment; otherwise it would colour that line as code.
    highlighter.setFirstBlockState(code.windowStartState());
    EXPECT_EQ(highlighter.colorAt(0, 0), rgb(0xFFA0A1A7)) << "still inside the comment";
    EXPECT_EQ(highlighter.colorAt(shown.blockCount() - 1, 3), rgb(0xFFA626A4)) << "after its end";
    // The opening line is replaced by one that closes its comment, so the same kind of lines
    // further down now start outside any comment.
    code.setText("const a = 1 /* closed */\n" + text.mid(text.indexOf("const x")));
    code.showRows(25, 26);
    EXPECT_EQ(code.windowStartState(), 0) << "a comment closed on its own line";
}

TEST(FindController, FollowsTheTextAndWraps)
{
    QTextDocument document;
    document.setPlainText("proxy a\nproxy b");
    CodeDocument code;
    code.setTextDocument(&document);
    FindController find;
    find.setDocument(&code);
    find.setSearchText("proxy");
    EXPECT_FALSE(find.hasResult()) << "nothing is searched while the panel is closed";
    find.open();
    EXPECT_EQ(find.resultText(), "1/2");
    find.next();
    EXPECT_EQ(find.resultText(), "2/2");
    // The second match starts after the seven characters of the first line and its break.
    EXPECT_EQ(find.currentStart(), 8);
    find.next();
    EXPECT_EQ(find.resultText(), "1/2");
    find.setRegex(true);
    find.setSearchText("proxy [");
    EXPECT_EQ(find.resultText(), "none") << "an invalid pattern finds nothing";
    find.setSearchText("b$");
    EXPECT_EQ(find.resultText(), "1/1");
    code.replaceAll("nothing here");
    EXPECT_EQ(find.resultText(), "none") << "matches follow the text";
    find.close();
    EXPECT_FALSE(find.active());
}

// The editor selects the current match only when the user's own search moved it: a change of the
// text (the user typing) refreshes the matches without it, so the cursor stays where it is typed.
TEST(FindController, OnlyTheUsersSearchMovesToAMatchNotAnEdit)
{
    QTextDocument document;
    document.setPlainText("proxy a\nproxy b");
    CodeDocument code;
    code.setTextDocument(&document);
    FindController find;
    find.setDocument(&code);
    // Both counters are set back before each step, so the figures in the table belong to one step
    // alone.
    int moved = 0;
    int results = 0;
    QObject::connect(&find, &FindController::currentMoved, [&moved] { ++moved; });
    QObject::connect(&find, &FindController::resultChanged, [&results] { ++results; });

    struct Step {
        const char* what;
        std::function<void()> run;
        int moves;
        const char* result;
    };
    // The steps share one document and one search, so their order matters. Deleting 9 to 14
    // removes the current match, which the x typed earlier had shifted from 8 to 9; the match
    // after it then takes over as 2/2. With a single match left, going back wraps to the same one
    // and still counts as a move.
    const Step steps[] = {
        {"opening with a search text",
            [&] {
                find.setSearchText("proxy");
                find.open();
            },
            1, "1/2"},
        {"next", [&] { find.next(); }, 1, "2/2"},
        {"typing in the text before the matches", [&] { code.replaceText(0, 0, "x"); }, 0, "2/2"},
        {"typing a third match", [&] { code.replaceText(code.length(), code.length(), " proxy"); }, 0, "2/3"},
        {"deleting the current match", [&] { code.replaceText(9, 14, ""); }, 0, "2/2"},
        {"a new search text", [&] { find.setSearchText("a"); }, 1, "1/1"},
        {"an option", [&] { find.setCaseSensitive(true); }, 1, "1/1"},
        {"previous", [&] { find.previous(); }, 1, "1/1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        moved = 0;
        results = 0;
        step.run();
        EXPECT_EQ(moved, step.moves);
        // Only a lower bound, as one step may report its result more than once.
        EXPECT_GE(results, 1) << "the count and the result text follow";
        EXPECT_EQ(find.resultText(), step.result);
    }
}

} // namespace
} // namespace quenzit
