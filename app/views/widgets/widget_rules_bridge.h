#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The shared widgets' decisions as QML sees them, computed by the tested core:
//   WidgetRules.dialogBox(viewWidth, viewHeight)   { width, maxHeight } of a dialog's content
//   WidgetRules.emojiRuns(text)                    [{ text, emoji }] runs of text and emoji
//   WidgetRules.emojiRichText(text, family)        the escaped rich text of those runs
//   WidgetRules.hasEmoji(text)                     whether the text holds an emoji sequence
//   WidgetRules.richTextLines(html, font, width, maxLines)
//                                                  { lineCount, height } of rich text laid out at
//                                                  `width`; height covers the first maxLines lines
//   WidgetRules.timeAgo(momentMs, nowMs)           { key, count } of the relative time
//   WidgetRules.subscriptionUsage(upload, download, total, expire, noExpiryText)
//                                                  { progress, line }, or null without a quota
class WidgetRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WidgetRules)
    QML_SINGLETON

public:
    explicit WidgetRulesBridge(QObject* parent = nullptr);

    Q_INVOKABLE QVariantMap dialogBox(qreal viewWidth, qreal viewHeight) const;
    Q_INVOKABLE QVariantList emojiRuns(const QString& text) const;
    Q_INVOKABLE QString emojiRichText(const QString& text, const QString& emojiFamily) const;
    Q_INVOKABLE bool hasEmoji(const QString& text) const;
    Q_INVOKABLE QVariantMap richTextLines(
        const QString& html, const QFont& font, qreal width, int maxLines) const;
    Q_INVOKABLE QVariantMap timeAgo(double momentMs, double nowMs) const;
    Q_INVOKABLE QVariant subscriptionUsage(
        double upload, double download, double total, double expire, const QString& noExpiryText) const;
};

} // namespace quenzit
