#pragma once

#include <QString>

#include <vector>

namespace quenzit {

// Puts text on the system clipboard; the view side implements it over the toolkit's clipboard.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    virtual void setText(const QString& text) = 0;
};

// The clipboard of the running app, for screens made by QML that cannot be handed one: the app
// installs the toolkit's at start; none before (a harness without a desktop).
ClipboardWriter* installedClipboard();
void installClipboard(ClipboardWriter* writer);

// Keeps every text it was given, in order; touches no system clipboard. Tests and the gallery
// read what a screen copied.
class RecordingClipboardWriter final : public ClipboardWriter {
public:
    void setText(const QString& text) override { texts.push_back(text); }

    std::vector<QString> texts;
};

} // namespace quenzit
