#include "common/editor/editor_rules.h"
#include "common/editor/fold_regions.h"
#include "common/editor/folded_lines.h"
#include "common/editor/text_finder.h"
#include "common/text/strict_decoding.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using Regions = std::vector<FoldRegion>;

TEST(FoldRegions, YamlFoldsByIndentationWithListItemsUnderTheirKey)
{
    const QString profile = "mixed-port: 7890\n"
                            "proxies:\n"
                            "- name: a\n"
                            "  type: ss\n"
                            "\n"
                            "  # note\n"
                            "- name: b\n"
                            "rules:\n"
                            "  - MATCH,DIRECT\n"
                            "dns:\n";
    EXPECT_EQ(foldRegions(profile, Language::yaml), (Regions {{1, 6}, {2, 3}, {7, 8}}));
}

TEST(FoldRegions, BracketsIgnoreStringsAndComments)
{
    const QString script = "function main(config) {\n"
                           "  const s = \"{ not a block\";\n"
                           "  // } nor this\n"
                           "  /* {\n"
                           "  */ return [\n"
                           "    1,\n"
                           "  ];\n"
                           "}";
    EXPECT_EQ(foldRegions(script, Language::javaScript), (Regions {{0, 7}, {4, 6}}));
    EXPECT_EQ(foldRegions("{\"a\": [1, 2], \"b\": {\n}}", Language::json), (Regions {{0, 1}}));
    EXPECT_TRUE(foldRegions("}\n]\n{", Language::json).empty()) << "unbalanced brackets fold nothing";
}

TEST(TextFinder, CaseRegexAndInvalidPatterns)
{
    struct Case {
        const char* name;
        QString pattern;
        FindOptions options;
        std::vector<TextMatch> matches;
    };
    const QString text = "Proxy proxy PROXY\nrules";
    const Case cases[] = {
        {"plain ignores case", "proxy", {}, {{0, 5}, {6, 5}, {12, 5}}},
        {"plain with case", "proxy", {true, false}, {{6, 5}}},
        {"regex", "^\\w+$", {false, true}, {{18, 5}}},
        {"regex with case", "P\\w+", {true, true}, {{0, 5}, {12, 5}}},
        {"invalid regex finds nothing", "(prox", {false, true}, {}},
        {"empty-only regex finds nothing", "z*", {false, true}, {}},
        {"empty pattern", "", {}, {}},
        {"regex characters are plain without the option", ".*", {}, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(findMatches(text, each.pattern, each.options), each.matches);
    }
}

TEST(TextFinder, MovesWrapAroundAndTheResultReads)
{
    EXPECT_EQ(nextMatchIndex(2, 3), 0);
    EXPECT_EQ(nextMatchIndex(0, 3), 1);
    EXPECT_EQ(previousMatchIndex(0, 3), 2);
    EXPECT_EQ(previousMatchIndex(2, 3), 1);
    EXPECT_EQ(nextMatchIndex(0, 0), -1);
    EXPECT_EQ(previousMatchIndex(-1, 0), -1);
    EXPECT_EQ(findResultText(1, 7, "none"), "2/7");
    EXPECT_EQ(findResultText(0, 1, "none"), "1/1");
    EXPECT_EQ(findResultText(-1, 0, "none"), "none");
}

TEST(EditorSaveRule, ComparesWithWhatThePageWasOpenedWith)
{
    struct Case {
        const char* name;
        QString text;
        QString title;
        std::optional<QString> content;
        bool canSave;
    };
    const Case cases[] = {
        {"unchanged", "a: 1", "t", QString("a: 1"), false},
        {"text changed", "a: 2", "t", QString("a: 1"), true},
        {"title alone changed", "a: 1", "t2", QString("a: 1"), true},
        {"CR LF file read with LF", "a: 1\nb: 2\n", "t", QString("a: 1\r\nb: 2\r\n"), false},
        {"loading content counts as empty", "", "t", std::nullopt, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(editorCanSave(each.text, each.title, each.content, "t"), each.canSave);
    }
}

TEST(EditorSelectionMenu, EntriesFollowSelectionAndReadOnly)
{
    using E = std::vector<std::string>;
    struct Case {
        const char* name;
        int start;
        int end;
        bool readOnly;
        E entries;
    };
    const Case cases[] = {
        {"nothing selected, editable", 3, 3, false, {"paste"}},
        {"nothing selected, read-only", 3, 3, true, {}},
        {"part selected, editable", 1, 4, false, {"copy", "paste", "cut", "selectAll"}},
        {"part selected backwards, read-only", 4, 1, true, {"copy", "selectAll"}},
        {"all selected, editable", 0, 10, false, {"copy", "paste", "cut"}},
        {"all selected, read-only", 10, 0, true, {"copy"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(selectionMenuEntries(each.start, each.end, 10, each.readOnly), each.entries);
    }
}

TEST(EditorImport, UrlFieldAndFileDecoding)
{
    EXPECT_EQ(urlFieldError(""), "emptyTip");
    EXPECT_EQ(urlFieldError("example.com/a"), "urlTip");
    EXPECT_EQ(urlFieldError("https://example.com/a.yaml"), std::nullopt);

    EXPECT_EQ(decodeImportedText(std::nullopt), "");
    EXPECT_EQ(decodeImportedText(QByteArray("名: 1")), QString::fromUtf8("名: 1"));
    EXPECT_THROW(decodeImportedText(QByteArray("\xff\xfe a")), DecodingError);
}

TEST(FoldedLines, MapsRowsAndLinesAroundFolds)
{
    // Lines 0..11; lines 3-5 hide behind 2 and 9-10 behind 8.
    FoldedLines folded;
    folded.fold(8, 2);
    folded.fold(2, 3);
    EXPECT_EQ(folded.folds(), (std::vector<FoldedLines::Fold> {{2, 3}, {8, 2}}));
    EXPECT_EQ(folded.rowCount(12), 7);
    const std::vector<int> lineOfRow {0, 1, 2, 6, 7, 8, 11};
    for (int row = 0; row < static_cast<int>(lineOfRow.size()); ++row) {
        EXPECT_EQ(folded.lineOfRow(row), lineOfRow[static_cast<std::size_t>(row)]) << "row " << row;
        EXPECT_EQ(folded.rowOfLine(lineOfRow[static_cast<std::size_t>(row)]), row) << "row " << row;
    }
    for (const auto& [line, header] : std::vector<std::pair<int, int>> {{3, 2}, {5, 2}, {9, 8}, {10, 8}}) {
        EXPECT_EQ(folded.rowOfLine(line), -1) << "line " << line;
        EXPECT_EQ(folded.foldHiding(line), header) << "line " << line;
    }
    EXPECT_EQ(folded.foldHiding(2), -1) << "a header shows";
    EXPECT_EQ(folded.foldHiding(6), -1);
    EXPECT_EQ(folded.hiddenAfter(8), 2);
    EXPECT_EQ(folded.hiddenAfter(7), 0);

    // Folding around a fold takes it in; a hidden line folds nothing.
    folded.fold(4, 1);
    EXPECT_EQ(folded.folds().size(), 2U);
    folded.fold(1, 10);
    EXPECT_EQ(folded.folds(), (std::vector<FoldedLines::Fold> {{1, 10}}));
    EXPECT_EQ(folded.lineOfRow(2), 12);
    EXPECT_TRUE(folded.unfold(1));
    EXPECT_FALSE(folded.unfold(1));
    EXPECT_TRUE(folded.empty());
}

TEST(FoldedLines, EditsMoveFoldsAndEndThoseWhoseHeaderBreakWent)
{
    struct Case {
        const char* what;
        int first;
        int last;
        int delta;
        std::vector<FoldedLines::Fold> kept;
        std::vector<FoldedLines::Fold> ended;
    };
    const std::vector<Case> cases {
        {"typing before the folds", 0, 0, 0, {{2, 3}, {8, 2}}, {}},
        {"a new line above moves both", 1, 1, 1, {{3, 3}, {9, 2}}, {}},
        {"typing on a header keeps its fold", 2, 2, 0, {{2, 3}, {8, 2}}, {}},
        {"a break typed on a header moves the fold to the line after it", 2, 2, 1, {{3, 3}, {9, 2}}, {}},
        {"joining a header to the line above", 1, 2, -1, {{1, 3}, {7, 2}}, {}},
        {"joining the line after a fold to its header", 2, 6, -1, {{7, 2}}, {{2, 3}}},
        {"a removal across both", 0, 11, -5, {}, {{2, 3}, {8, 2}}},
    };
    for (const Case& c : cases) {
        FoldedLines folded;
        folded.fold(2, 3);
        folded.fold(8, 2);
        EXPECT_EQ(folded.edited(c.first, c.last, c.delta), c.ended) << c.what;
        EXPECT_EQ(folded.folds(), c.kept) << c.what;
    }
}

TEST(LineText, KeepsItsLineIndexThroughEditsUndoAndRedo)
{
    LineText text;
    text.setText("a: 1\nb:\n  c: 2\n");
    const auto lines = [&text] {
        std::vector<QString> all;
        for (int line = 0; line < text.lineCount(); ++line)
            all.push_back(text.mid(text.lineStart(line), text.lineEnd(line)));
        return all;
    };
    EXPECT_EQ(lines(), (std::vector<QString> {"a: 1", "b:", "  c: 2", ""}));
    EXPECT_EQ(text.lineAt(5), 1);
    EXPECT_EQ(text.lineAt(4), 0) << "a line break belongs to the line it ends";
    EXPECT_FALSE(text.canUndo()) << "a new text has no history";

    text.replace(3, 9, "9\nx\ny"); // across two line breaks
    EXPECT_EQ(text.text(), "a: 9\nx\ny c: 2\n");
    EXPECT_EQ(lines(), (std::vector<QString> {"a: 9", "x", "y c: 2", ""}));
    // Typing and deleting in a run are one step each; a line break starts a new one.
    text.replace(4, 4, "1");
    text.replace(5, 5, "2");
    text.replace(5, 6, {});
    text.replace(4, 5, {});
    text.replace(4, 4, "\n");
    EXPECT_EQ(text.text(), "a: 9\n\nx\ny c: 2\n");
    EXPECT_EQ(text.longestLine(), 6);

    const std::vector<LineText::Change> undone = text.undo();
    EXPECT_EQ(undone, (std::vector<LineText::Change> {{4, "\n", ""}}));
    text.undo();
    EXPECT_EQ(text.text(), "a: 912\nx\ny c: 2\n");
    text.undo();
    text.undo();
    EXPECT_EQ(text.text(), "a: 1\nb:\n  c: 2\n");
    EXPECT_EQ(lines(), (std::vector<QString> {"a: 1", "b:", "  c: 2", ""}));
    EXPECT_FALSE(text.canUndo());
    text.redo();
    EXPECT_EQ(text.text(), "a: 9\nx\ny c: 2\n");
    EXPECT_TRUE(text.canRedo());
    text.replace(0, 0, "#");
    EXPECT_FALSE(text.canRedo()) << "an edit after undo drops what could be redone";

    // Edits between beginStep and endStep undo together, in reverse order.
    text.beginStep();
    text.replace(0, 1, {});
    text.replace(0, 0, "z");
    text.endStep();
    EXPECT_EQ(text.text(), "za: 9\nx\ny c: 2\n");
    text.undo();
    EXPECT_EQ(text.text(), "#a: 9\nx\ny c: 2\n");
}

} // namespace
} // namespace quenzit
