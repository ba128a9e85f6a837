/*
 * Holds one process-wide pointer, null until installed and not owned, so the writer must outlive
 * its use.
 */
#include "common/system/clipboard_writer.h"

namespace quenzit {

namespace {

ClipboardWriter* installedClipboardWriter = nullptr;

} // namespace

ClipboardWriter* installedClipboard()
{
    return installedClipboardWriter;
}

void installClipboard(ClipboardWriter* writer)
{
    installedClipboardWriter = writer;
}

} // namespace quenzit
