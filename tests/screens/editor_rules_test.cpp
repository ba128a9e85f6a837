/*
 * Calls the script and profile editor's rules directly with small texts and compares whole
 * results: fold regions, search matches, moving between matches, when saving is possible, the
 * selection menu and import checks. The tests share no state. The larger input sets sit in case
 * tables looped under SCOPED_TRACE, so a failing row is named and the rows after it still run.
 */
#include "accel/security/strict_decoding.h"
#include "common/editor/editor_rules.h"
#include "common/editor/fold_regions.h"
#include "common/editor/text_finder.h"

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
    // The options are case sensitivity, then regex; a match is start and length. "^\\w+$" finds
    // only {18, 5} because the anchors work per line: the first line has spaces, and "rules"
    // starts after the line break at 17. "z*" can match only empty text here, which is not
    // counted.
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
    // With no matches there is no index to move to, so both directions give -1 instead of
    // wrapping.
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
    // Text or title differing from the opened state is enough to save. Line endings alone are no
    // change, or a CR LF file would look edited as soon as it was opened.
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
    // The text is 10 long. Copy needs a selection, paste and cut need an editable text, and
    // selectAll goes once 0 to 10 is selected. Start may lie after end, as in 4 to 1.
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
    // 0xFF never occurs in UTF-8, so decoding must throw instead of putting in replacement
    // characters. The space ends the \xfe escape; without it the "a" would be read as another hex
    // digit.
    EXPECT_THROW(decodeImportedText(QByteArray("\xff\xfe a")), DecodingError);
}

} // namespace
} // namespace quenzit
