#pragma once

#include <QString>

namespace quenzit {

// Puts text on the system clipboard; the view side implements it over the toolkit's clipboard.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    virtual void setText(const QString& text) = 0;
};

} // namespace quenzit
