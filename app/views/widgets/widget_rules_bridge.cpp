/*
 * Lets QML call the shared widget rules, turning their C++ results into maps and lists. The
 * methods keep no state between calls. Most only convert arguments and results around a core
 * function; `richTextLines` does its own work by laying the text out in a temporary document.
 */
#include "widget_rules_bridge.h"

#include "common/text/emoji_runs.h"
#include "common/time/date_time_utils.h"
#include "common/view/dialog_box.h"
#include "common/view/subscription_usage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quenzit {

namespace {

// Whole numbers from QML's doubles; what is not a number counts as 0.
std::int64_t whole(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Just below the 64-bit maximum of about 9.22e18, so the cast cannot overflow: 1e30 becomes
    // 9.0e18, while -2.7 is cut to -2.
    constexpr double kLimit = 9.0e18;
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

} // namespace

WidgetRulesBridge::WidgetRulesBridge(QObject* parent)
    : QObject(parent)
{ }

QVariantMap WidgetRulesBridge::dialogBox(qreal viewWidth, qreal viewHeight) const
{
    const DialogBox box = commonDialogBox(viewWidth, viewHeight);
    return {{QStringLiteral("width"), box.width}, {QStringLiteral("maxHeight"), box.maxHeight}};
}

QVariantList WidgetRulesBridge::emojiRuns(const QString& text) const
{
    QVariantList runs;
    // The `quenzit::` prefix is needed because the method of the same name hides the free
    // function.
    for (const TextRun& run : quenzit::emojiRuns(text))
        runs << QVariantMap {{QStringLiteral("text"), run.text}, {QStringLiteral("emoji"), run.emoji}};
    return runs;
}

QString WidgetRulesBridge::emojiRichText(const QString& text, const QString& emojiFamily) const
{
    return quenzit::emojiRichText(text, emojiFamily);
}

bool WidgetRulesBridge::hasEmoji(const QString& text) const
{
    return quenzit::hasEmoji(text);
}

QVariantMap WidgetRulesBridge::richTextLines(
    const QString& html, const QFont& font, qreal width, int maxLines) const
{
    // Laid out as a rich-text item lays it out: no document margin, wrapped at the width.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    // A width of -1 tells the document not to wrap, which covers items that have no width yet.
    document.setTextWidth(width > 0 ? width : -1);
    document.setHtml(html);
    document.documentLayout(); // lays the blocks out
    int lineCount = 0;
    qreal height = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        // Line positions are relative to their block, so the block's own top is added below.
        const qreal top = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // Lines beyond the limit are still counted, so a caller can tell that text was cut.
            // With five lines of 20 in one block and maxLines 3, lineCount is 5 and height 60; a
            // maxLines of 0 or less measures them all.
            ++lineCount;
            if (maxLines <= 0 || lineCount <= maxLines) {
                const QTextLine line = layout->lineAt(i);
                height = std::max(height, top + line.y() + line.height());
            }
        }
    }
    // Rounded up so that a fractional height such as 60.2 gives 61 and the last line keeps its
    // full room.
    return {{QStringLiteral("lineCount"), lineCount}, {QStringLiteral("height"), std::ceil(height)}};
}

QVariantMap WidgetRulesBridge::timeAgo(double momentMs, double nowMs) const
{
    // Both times are cut to whole milliseconds before subtracting; 1000 and 61000 give an age of
    // 60000, and a moment still to come gives a negative one.
    const TimeAgo ago = quenzit::timeAgo(whole(nowMs) - whole(momentMs));
    return {{QStringLiteral("key"), QString::fromStdString(ago.key)},
        {QStringLiteral("count"), static_cast<double>(ago.count)}};
}

QVariant WidgetRulesBridge::subscriptionUsage(
    double upload, double download, double total, double expire, const QString& noExpiryText) const
{
    const auto usage = quenzit::subscriptionUsage(
        whole(upload), whole(download), whole(total), whole(expire), noExpiryText.toStdString());
    if (!usage)
        return {};
    return QVariantMap {{QStringLiteral("progress"), usage->progress},
        {QStringLiteral("line"), QString::fromStdString(usage->line)}};
}

} // namespace quenzit
