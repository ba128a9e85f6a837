/*
 * Hands the editors' colour and preview size questions to the core functions and converts their
 * plain results into a QColor and a map.
 */
#include "views/override/override_editors_bridge.h"

#include "core/override/icon_edit_state.h"
#include "core/override/validity_marks.h"

namespace quenzit {

QColor OverrideEditorsBridge::validMarkColor(const QColor& primary) const
{
    return QColor::fromRgba(validMarkArgb(static_cast<Argb>(primary.rgba())));
}

QVariantMap OverrideEditorsBridge::iconPreviewBox(
    double bodyLargeHeight, double layout, double opacity, double scale) const
{
    // The qualified name reaches the free function that this method hides; the braces build its
    // second argument in order.
    const IconPreviewBox box = quenzit::iconPreviewBox(bodyLargeHeight, {layout, opacity, scale});
    return {{QStringLiteral("side"), box.side}, {QStringLiteral("width"), box.width},
        {QStringLiteral("opacity"), box.opacity}, {QStringLiteral("scale"), box.scale},
        {QStringLiteral("gap"), box.gap}};
}

} // namespace quenzit
