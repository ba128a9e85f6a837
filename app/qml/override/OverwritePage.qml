import QtQuick
import Quenzit

// The override page of one profile: the mode picker (standard, script, custom) with the mode's
// description, then the mode's content. Every change is stored at once; when the page goes, the
// current profile is applied once more (sent to the kernel only when its configuration changed).
ProfileIdProvider {
    id: root
    objectName: "overwritePage"

    property var host: null
    property QtObject containerHandle: null
    // Where the script mode's entry goes; the scripts screen unless a caller gives another.
    property var scriptsPage: null
    // Where the custom mode's proxy group entry goes.
    property var proxyGroupsPage: Qt.resolvedUrl("CustomProxyGroupsPage.qml")
    readonly property QtObject controller: containerHandle ? containerHandle.overridePage() : ownController
    readonly property alias scaffold: scaffold
    readonly property Item content: contentLoader.item

    OverridePageController { id: ownController }
    Binding { target: root.controller; property: "profileId"; value: root.profileId }
    Binding { target: root.controller; property: "keepCustomData"; value: root.controller.overwriteType === "custom" }

    readonly property var modes: [
        { type: "standard", icon: "stars", label: "standard", desc: "standardModeDesc" },
        { type: "script", icon: "rocket", label: "script", desc: "scriptModeDesc" },
        { type: "custom", icon: "dashboard_customize", label: "overwriteTypeCustom", desc: "overwriteTypeCustomDesc" },
    ]

    function handleChangeType(type) { root.controller.setOverwriteType(type) }
    function getDesc(type) {
        const mode = modes.find(each => each.type === type)
        return mode ? L10n.tr.text(mode.desc) : ""
    }

    Component.onDestruction: root.controller.leave()

    CommonScaffold {
        id: scaffold
        anchors.fill: parent
        title: L10n.tr.text("override")

        // Opened from the account's user centre, the page keeps the account screens' ground.
        Rectangle {
            objectName: "pageGround"
            anchors.fill: parent
            color: AppColors.pageBg
        }

        CommonFlickable {
            id: flickable
            anchors.fill: parent
            contentWidth: width
            contentHeight: page.implicitHeight
            // A lifted rule row follows the pointer rather than the page.
            interactive: !(root.content && root.content.ruleList && root.content.ruleList.dragging)
            Column {
                id: page
                width: flickable.width

                InfoHeader {
                    objectName: "overrideModeHeader"
                    width: parent.width
                    info: Info { label: L10n.tr.text("overrideMode") }
                }
                // One row of the three tiles; where they do not fit (a narrow window, large
                // text) the last ones go to a second line rather than past the edge.
                Item {
                    width: parent.width
                    height: modeRow.implicitHeight
                    Flow {
                        id: modeRow
                        objectName: "modeRow"
                        x: 16
                        width: parent.width - 32
                        spacing: 16
                        Repeater {
                            model: root.modes
                            CommonCard {
                                id: modeCard
                                required property var modelData
                                objectName: "modeCard_" + modelData.type
                                type: "plain"
                                isSelected: root.controller.overwriteType === modelData.type
                                tapAction: () => root.handleChangeType(modelData.type)
                                padding: 12
                                Row {
                                    spacing: 8
                                    CommonIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: modeCard.modelData.icon
                                        size: 20
                                        color: modeCard.foregroundColor
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: L10n.tr.text(modeCard.modelData.label)
                                        font: Theme.bodyMedium
                                        color: modeCard.foregroundColor
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "modeDesc"
                    x: 16
                    width: parent.width - 32
                    topPadding: 12
                    bottomPadding: 8
                    text: root.getDesc(root.controller.overwriteType)
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Loader {
                    id: contentLoader
                    width: parent.width
                    height: item ? Math.max(item.implicitHeight, flickable.height - y) : 0
                    sourceComponent: root.controller.overwriteType === "script" ? scriptContent
                        : root.controller.overwriteType === "custom" ? customContent : standardContent
                }
            }
        }
    }

    Component {
        id: standardContent
        StandardContent { host: root.host; containerHandle: root.containerHandle }
    }
    Component {
        id: scriptContent
        ScriptContent { host: root.host; pageController: root.controller; scriptsPage: root.scriptsPage;
                        containerHandle: root.containerHandle }
    }
    Component {
        id: customContent
        CustomContent { host: root.host; pageController: root.controller; proxyGroupsPage: root.proxyGroupsPage
                        containerHandle: root.containerHandle }
    }
}
