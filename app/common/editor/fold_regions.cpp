#include "common/editor/fold_regions.h"

#include <QStringList>

#include <algorithm>

namespace quenzit {

namespace {

struct LineShape {
    bool blank = true; // empty, white space or a comment only
    int indent = 0;
    bool listItem = false; // starts with "- " (or is a lone "-")
};

LineShape shapeOf(const QString& line)
{
    LineShape shape;
    int indent = 0;
    while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t'))
        ++indent;
    if (indent == line.size() || line[indent] == u'#')
        return shape;
    shape.blank = false;
    shape.indent = indent;
    shape.listItem = line[indent] == u'-' && (indent + 1 == line.size() || line[indent + 1] == u' ');
    return shape;
}

std::vector<FoldRegion> yamlRegions(const QStringList& lines)
{
    std::vector<LineShape> shapes;
    shapes.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines)
        shapes.push_back(shapeOf(line));
    const auto count = static_cast<int>(shapes.size());

    std::vector<FoldRegion> regions;
    for (int first = 0; first < count; ++first) {
        const LineShape& head = shapes[static_cast<std::size_t>(first)];
        if (head.blank)
            continue;
        // A line belongs to the block while it is deeper than the header, or, for a header that
        // is not itself a list item, a list item at the header's own depth.
        const auto inBlock = [&head](const LineShape& line) {
            return line.indent > head.indent
                || (!head.listItem && line.listItem && line.indent == head.indent);
        };
        int last = first;
        for (int next = first + 1; next < count; ++next) {
            const LineShape& line = shapes[static_cast<std::size_t>(next)];
            if (line.blank)
                continue;
            if (!inBlock(line))
                break;
            last = next;
        }
        if (last > first)
            regions.push_back({first, last});
    }
    return regions;
}

std::vector<FoldRegion> bracketRegions(const QStringList& lines)
{
    struct Open {
        QChar bracket;
        int line;
    };
    std::vector<Open> stack;
    std::vector<FoldRegion> regions;
    QChar quote; // the open string's quote; null outside strings
    bool blockComment = false;
    for (int index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        for (int at = 0; at < line.size(); ++at) {
            const QChar c = line[at];
            if (blockComment) {
                if (c == u'*' && at + 1 < line.size() && line[at + 1] == u'/') {
                    blockComment = false;
                    ++at;
                }
                continue;
            }
            if (!quote.isNull()) {
                if (c == u'\\')
                    ++at;
                else if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'' || c == u'`') {
                quote = c;
            } else if (c == u'/' && at + 1 < line.size() && line[at + 1] == u'/') {
                break;
            } else if (c == u'/' && at + 1 < line.size() && line[at + 1] == u'*') {
                blockComment = true;
                ++at;
            } else if (c == u'{' || c == u'[' || c == u'(') {
                stack.push_back({c, index});
            } else if (c == u'}' || c == u']' || c == u')') {
                const QChar opening = c == u'}' ? u'{' : (c == u']' ? u'[' : u'(');
                // A stray closer does not unwind brackets of another kind.
                if (stack.empty() || stack.back().bracket != opening)
                    continue;
                const int first = stack.back().line;
                stack.pop_back();
                if (index > first)
                    regions.push_back({first, index});
            }
        }
        // Only template literals span lines; a plain string left open ends with its line.
        if (!quote.isNull() && quote != u'`')
            quote = QChar();
    }
    std::sort(regions.begin(), regions.end(), [](const FoldRegion& a, const FoldRegion& b) {
        return a.firstLine != b.firstLine ? a.firstLine < b.firstLine : a.lastLine > b.lastLine;
    });
    // One marker per line: the outermost block opened there.
    regions.erase(std::unique(regions.begin(), regions.end(),
                      [](const FoldRegion& a, const FoldRegion& b) { return a.firstLine == b.firstLine; }),
        regions.end());
    return regions;
}

} // namespace

std::vector<FoldRegion> foldRegions(const QString& text, Language language)
{
    const QStringList lines = text.split(u'\n');
    return language == Language::yaml ? yamlRegions(lines) : bracketRegions(lines);
}

} // namespace quenzit
