import QtQuick
import Quenzit

// The form page of the proxy group editor sheet: the group under edit in four sections
// (general, proxies, other, and for a stored group the delete action). Every control hands its
// field's new value to the sheet at once; the check action and Enter in the name field save.
AdaptiveSheetScaffold {
    id: view
    objectName: "editProxyGroupView"

    // The AddOrEditProxyGroupSheet this form belongs to.
    property Item sheet: null
    readonly property QtObject controller: sheet ? sheet.controller : null
    readonly property var fields: controller ? controller.fields : ({})
    readonly property bool isBottom: presentation === "bottomSheet"
    readonly property alias list: flick

    title: L10n.tr.text(controller && controller.isNew ? "addProxyGroup" : "editProxyGroup")
    floatingHeader: isBottom
    actions: [{ icon: "check", onPressed: () => view.sheet.handleSave() }]

    function _apply(json) { view.sheet.apply(json) }

    // A row: the title at the start and, when given, the trailing part right-aligned in a box
    // as high as a body-large line plus 24, its icons 16 in the on-surface colour at 60 %.
    // Inline components do not see this file's ids: the rows measure for themselves and the
    // controls are handed the form (`form: view`).
    component FormRow: DecorationListItem {
        id: row
        property Component trailingPart: null
        property real trailingWidth: -1
        readonly property FontMetrics _large: FontMetrics { font: Theme.bodyLarge }
        implicitHeight: Math.max(54, _large.height + 24 + 12)
        padding: ({ left: 16, right: 16, top: 0, bottom: 0 })
        trailing: trailingPart === null ? null : box
        readonly property Component box: Component {
            Item {
                readonly property real titleWidth: row.titleItem.implicitWidth
                width: row.trailingWidth >= 0 ? row.trailingWidth
                    : Math.max(0, row.width - row.padding.left - row.padding.right - titleWidth - 16)
                height: row._large.height + 24
                // A filling part takes the box's width; any other keeps its own, which the
                // loader follows (binding the loader to the part's implicit width would loop
                // through the part's own width).
                Loader {
                    id: trailingLoader
                    readonly property real boxWidth: parent.width
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: row.trailingPart
                    onLoaded: {
                        if (item.fillsBox === true)
                            item.width = Qt.binding(() => trailingLoader.boxWidth)
                    }
                }
            }
        }
    }

    // An inline text field right-aligned in its row. `count` fields take digits only and store
    // a number (absent when empty or too large).
    component InlineField: CommonTextField {
        id: field
        property Item form: null
        property string fieldName
        property bool count: false
        readonly property bool fillsBox: true
        readonly property string shown: !form || form.fields[fieldName] === undefined ? "" : String(form.fields[fieldName])
        objectName: "field_" + fieldName
        background: NoInputBorder {}
        horizontalAlignment: TextInput.AlignRight
        placeholderText: L10n.tr.text("optional")
        inputMethodHints: count ? Qt.ImhDigitsOnly : Qt.ImhNone
        validator: count ? digitsOnly : null
        readonly property RegularExpressionValidator digitsOnly: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        // The typed text stays while it stands for the stored value (a count too large to keep
        // stays visible, stored as absent); a change from elsewhere replaces it.
        function _sync() {
            const typed = count ? form.controller.countText(text) : text
            if (typed !== shown)
                text = shown
        }
        onShownChanged: _sync()
        Component.onCompleted: text = shown
        onTextEdited: form._apply(count ? form.controller.withCount(fieldName, text)
                                        : form.controller.withText(fieldName, text))
    }

    component FlagSwitch: CommonSwitch {
        property Item form: null
        property string fieldName
        objectName: "switch_" + fieldName
        value: form !== null && form.fields[fieldName] === true
        onToggledTo: on => form._apply(form.controller.withFlag(fieldName, on))
    }

    component ForwardArrow: CommonIcon {
        name: "arrow_forward_ios"
        size: 16
        color: Theme.withAlpha(Theme.onSurface, 153)
    }

    // The count badge.
    component NumberCard: Rectangle {
        property int number: 0
        readonly property FontMetrics _small: FontMetrics { font: Theme.bodySmall }
        objectName: "numberCard"
        implicitWidth: Math.max(32, label.implicitWidth)
        implicitHeight: _small.height + 6
        radius: 14
        color: Theme.surfaceContainerHighest
        Text {
            id: label
            anchors.centerIn: parent
            leftPadding: 4
            rightPadding: 4
            topPadding: 3
            bottomPadding: 3
            text: String(parent.number)
            font: Theme.bodySmall
            color: Theme.onSurface
        }
    }

    // The trailing part of a member row: the abnormal button, else the check badge when all are
    // included, else the count; then the arrow.
    component MembersTrailing: Row {
        property Item form: null
        property bool valid: true
        property bool includeAll: false
        property int count: 0
        property string abnormalMessage
        spacing: 4
        InfoMessageButton {
            objectName: "membersAbnormal"
            anchors.verticalCenter: parent.verticalCenter
            visible: !parent.valid
            host: parent.form && parent.form.sheet ? parent.form.sheet.host : null
            message: parent.abnormalMessage
        }
        CheckIcon {
            objectName: "membersCheck"
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.valid && parent.includeAll
        }
        NumberCard {
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.valid && !parent.includeAll
            number: parent.count
        }
        ForwardArrow { anchors.verticalCenter: parent.verticalCenter }
    }

    CommonFlickable {
        id: flick
        objectName: "proxyGroupForm"
        anchors.fill: parent
        implicitHeight: view.isBottom ? (view.Window.height > 0 ? view.Window.height : 800) * 0.65 : 0
        contentWidth: width
        contentHeight: form.implicitHeight + form.y + 20
        clip: true

        Column {
            id: form
            x: 16
            // Read again when the sheet's kind changes: the form is made before its sheet is
            // put into place.
            y: view.sheet && view.presentation.length > 0 ? ContextShortcuts.sheetTopPadding(view) : 10
            width: flick.width - 32

            GeneratedSectionV3 {
                width: form.width
                title: L10n.tr.text("general")
                FormRow {
                    objectName: "row_name"
                    title: L10n.tr.text("name")
                    trailingPart: Component {
                        InlineField {
                            form: view
                            fieldName: "name"
                            placeholderText: L10n.tr.text("inputProxyGroupName")
                            inputMethodHints: Qt.ImhNoPredictiveText
                            onAccepted: view.sheet.handleSave()
                        }
                    }
                }
                FormRow {
                    objectName: "row_type"
                    title: L10n.tr.text("proxyType")
                    onPressed: () => view.sheet.chooseType()
                    trailingPart: Component {
                        Text {
                            objectName: "typeText"
                            text: view.fields.type || ""
                            font: Theme.bodyLarge
                            color: Theme.withAlpha(Theme.onSurface, 153)
                        }
                    }
                }
                FormRow {
                    objectName: "row_icon"
                    title: L10n.tr.text("icon")
                    onPressed: () => view.sheet.editIcon()
                    trailingPart: Component {
                        TooltipText {
                            objectName: "iconText"
                            readonly property bool fillsBox: true
                            horizontalAlignment: Text.AlignRight
                            text: view.fields.icon ? view.fields.icon : L10n.tr.text("optional")
                            font: Theme.bodyLarge
                            color: Theme.withAlpha(Theme.onSurface, 153)
                            maximumLineCount: 1
                        }
                    }
                }
                FormRow {
                    objectName: "row_hidden"
                    title: L10n.tr.text("hideFromList")
                    onPressed: () => view._apply(view.controller.withFlag("hidden", view.fields.hidden !== true))
                    trailingPart: Component { FlagSwitch { form: view; fieldName: "hidden" } }
                }
                FormRow {
                    objectName: "row_disableUDP"
                    title: L10n.tr.text("disableUDP")
                    onPressed: () => view._apply(view.controller.withFlag("disableUDP", view.fields.disableUDP !== true))
                    trailingPart: Component { FlagSwitch { form: view; fieldName: "disableUDP" } }
                }
            }

            GeneratedSectionV3 {
                width: form.width
                title: L10n.tr.text("proxies")
                FormRow {
                    objectName: "row_proxies"
                    title: L10n.tr.text("selectProxies")
                    isInvalid: view.controller ? !view.controller.proxiesValid : false
                    onPressed: () => view.sheet.editProxies()
                    trailingPart: Component {
                        MembersTrailing {
                            form: view
                            valid: view.controller.proxiesValid
                            includeAll: view.fields.includeAllProxies === true
                            count: view.fields.proxiesCount || 0
                            abnormalMessage: L10n.tr.text("proxyDetectedAbnormal")
                        }
                    }
                }
                FormRow {
                    objectName: "row_providers"
                    title: L10n.tr.text("selectProxyProviders")
                    isInvalid: view.controller ? !view.controller.providersValid : false
                    onPressed: () => view.sheet.editProviders()
                    trailingPart: Component {
                        MembersTrailing {
                            form: view
                            valid: view.controller.providersValid
                            includeAll: view.fields.includeAllProviders === true
                            count: view.fields.providersCount || 0
                            abnormalMessage: L10n.tr.text("proxyProviderDetectedAbnormal")
                        }
                    }
                }
                FormRow {
                    objectName: "row_filter"
                    title: L10n.tr.text("proxyFilter")
                    trailingPart: Component { InlineField { form: view; fieldName: "filter" } }
                }
                FormRow {
                    objectName: "row_excludeFilter"
                    title: L10n.tr.text("excludeProxyFilter")
                    trailingPart: Component { InlineField { form: view; fieldName: "excludeFilter" } }
                }
                FormRow {
                    objectName: "row_excludeType"
                    title: L10n.tr.text("excludeType")
                    trailingPart: Component { InlineField { form: view; fieldName: "excludeType" } }
                }
                FormRow {
                    objectName: "row_expectedStatus"
                    title: L10n.tr.text("expectedStatus")
                    trailingPart: Component { InlineField { form: view; fieldName: "expectedStatus" } }
                }
            }

            GeneratedSectionV3 {
                width: form.width
                title: L10n.tr.text("other")
                FormRow {
                    objectName: "row_url"
                    title: L10n.tr.text("testUrl")
                    trailingPart: Component { InlineField { form: view; fieldName: "url"; inputMethodHints: Qt.ImhUrlCharactersOnly } }
                }
                FormRow {
                    objectName: "row_maxFailedTimes"
                    title: L10n.tr.text("maxFailedTimes")
                    trailingPart: Component { InlineField { form: view; fieldName: "maxFailedTimes"; count: true } }
                }
                FormRow {
                    objectName: "row_lazy"
                    title: L10n.tr.text("testWhenUsed")
                    onPressed: () => view._apply(view.controller.withFlag("lazy", view.fields.lazy !== true))
                    trailingPart: Component { FlagSwitch { form: view; fieldName: "lazy" } }
                }
                FormRow {
                    objectName: "row_interval"
                    title: L10n.tr.text("testInterval")
                    trailingPart: Component { InlineField { form: view; fieldName: "interval"; count: true } }
                }
            }

            Loader {
                objectName: "actionSection"
                width: form.width
                active: view.controller !== null && !view.controller.isNew
                sourceComponent: GeneratedSectionV3 {
                    title: L10n.tr.text("action")
                    FormRow {
                        id: deleteRow
                        objectName: "row_delete"
                        title: L10n.tr.text("delete")
                        onPressed: () => view.sheet.handleDelete()
                        Component.onCompleted: titleItem.color = Qt.binding(() => Theme.error)
                    }
                }
            }
        }
    }
}
