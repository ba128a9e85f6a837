/*
 * Recolours SVG drawings by replacing colour texts, without parsing the markup.
 */
#include "common/view/svg_recolor.h"

namespace quenzit {

QString svgHexForm(std::uint32_t argb)
{
    return QStringLiteral("%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QString recolorSvg(QString svg, const SvgPalette& palette)
{
    const std::pair<const char*, std::uint32_t> replacements[] = {
        {"#E8DEF8", palette.secondaryContainer},
        {"#6750A4", palette.primary},
        {"#FDF7FF", palette.surface},
        {"#C4C7C5", palette.outlineVariant},
    };
    // The inserted digits are lower-case and each searched text holds an upper-case letter, so no
    // colour is replaced twice.
    for (const auto& [fixed, colour] : replacements)
        svg.replace(QLatin1String(fixed), QLatin1Char('#') + svgHexForm(colour), Qt::CaseSensitive);
    return svg;
}

} // namespace quenzit
