/*
 * Passes plain text to and from the application's QClipboard, which needs an existing
 * QGuiApplication.
 */
#include "views/init_error/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quenzit {

void Clipboard::setText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

QString Clipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

} // namespace quenzit
