#pragma once

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace quenzit {

// The custom override editors' decisions for QML.
//   OverrideEditors.validMarkColor(primary)     the valid mark's green, turned toward primary
//   OverrideEditors.iconPreviewBox(bodyLargeHeight, layout, opacity, scale)
//                                               { side, width, opacity, scale, gap } of the preview
class OverrideEditorsBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OverrideEditors)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QColor validMarkColor(const QColor& primary) const;
    Q_INVOKABLE QVariantMap iconPreviewBox(
        double bodyLargeHeight, double layout, double opacity, double scale) const;
};

} // namespace quenzit
