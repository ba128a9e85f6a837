import QtQuick
import QtQuick.Controls
import Quenzit

// The account side bar beside the home shell's content on views wider than 600; in the mobile
// view the content stands alone (the shell shows its bottom bar). After every layout the width
// the bar takes goes to SideWidth, which the dashboard's content width is measured against.
Item {
    id: root

    // {items, pageLabel, mobile, setPageLabel(label)}: the home shell's state.
    property QtObject shellState: null
    // Switches the page of a navigation entry; the shell's page label unless told.
    property var toPage: label => { if (shellState) shellState.setPageLabel(label) }
    default property alias content: slot.data
    readonly property bool mobile: shellState ? shellState.mobile === true : false
    readonly property var items: shellState ? shellState.items : []
    readonly property int currentIndex: HomeRules.barIndex(items, shellState ? shellState.pageLabel : "")
    readonly property alias sideBar: sideBar
    readonly property alias contentSlot: slot
    // The busy flag of the proxies work (update checks and other guarded runs).
    property bool busy: _loading && _loading.value === true
    readonly property bool loadingShown: busy && !mobile

    readonly property var _loading: AccelHolders.bind("loadingProvider(LoadingTag.proxies)")
    readonly property var _sideWidth: AccelHolders.bind("sideWidthProvider")
    // Where the width the bar takes goes; SideWidth unless told.
    property var writeSideWidth: width => { if (_sideWidth && _sideWidth.value !== width) _sideWidth.write(width) }

    function _updateSideBarWidth() {
        if (mobile)
            return
        writeSideWidth(root.width - slot.width)
    }

    Rectangle {
        id: sideBar
        objectName: "accelSideBar"
        visible: !root.mobile
        width: root.mobile ? 0 : 256
        height: root.height
        color: AppColors.surface

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: AppColors.border
        }

        Column {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 24
            anchors.rightMargin: 25
            spacing: 32

            Row {
                spacing: 12
                width: parent.width
                Rectangle {
                    width: 40
                    height: 40
                    radius: 10
                    clip: true
                    color: AppColors.surfaceLow
                    Image {
                        anchors.fill: parent
                        source: "qrc:/qt/qml/Quenzit/qml/assets/images/icon.png"
                        sourceSize.width: 80
                        sourceSize.height: 80
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 52
                    Text {
                        width: parent.width
                        text: "Quenzit"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.textSize(16)
                        font.bold: true
                        color: AppColors.textPrimary
                    }
                    Text {
                        text: "Enterprise Client"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize(10)
                        color: AppColors.textSecondary
                    }
                }
            }

            Column {
                spacing: 8
                Repeater {
                    model: root.items
                    delegate: AccelShadowBox {
                        id: row
                        required property var modelData
                        required property int index
                        readonly property bool selected: index === root.currentIndex
                        objectName: "accelNavItem_" + modelData.label
                        width: 207
                        height: 40
                        radius: 10
                        duration: 200
                        color: selected ? AppColors.primaryAction : "transparent"
                        shadows: selected ? AppColors.navItemShadow : []

                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 16
                            spacing: 12
                            CommonIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: row.modelData.icon
                                size: 18
                                color: row.selected ? AppColors.onPrimaryAction : AppColors.textSecondary
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: HomeRules.labelText(row.modelData.label)
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSize(14)
                                font.weight: Font.DemiBold
                                color: row.selected ? AppColors.onPrimaryAction : AppColors.textSecondary
                                Behavior on color { ColorAnimation { duration: 200 } }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.toPage(row.modelData.label)
                        }
                    }
                }
            }
        }

        Rectangle {
            id: userCard
            objectName: "accelUserCard"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            anchors.rightMargin: 25
            height: 64
            radius: 14
            color: AppColors.surfaceLow
            border.color: AppColors.border
            border.width: 1

            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                spacing: 12
                Rectangle {
                    width: 36
                    height: 36
                    radius: 18
                    color: AppColors.textPrimary
                    CommonIcon {
                        anchors.centerIn: parent
                        name: "person"
                        size: 20
                        color: AppColors.onPrimaryAction
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: "用户中心"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize(12)
                        font.bold: true
                        color: AppColors.textPrimary
                    }
                    Text {
                        text: "管理您的账户"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSize(10)
                        color: AppColors.textSecondary
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.toPage("profile")
            }
        }

        // A linear progress bar turned upright at the bar's top right.
        ProgressBar {
            objectName: "accelSideLoading"
            visible: root.loadingShown
            indeterminate: true
            width: 120
            height: 4
            x: parent.width - width / 2 - height / 2 - 1
            y: width / 2 - height / 2
            rotation: 90
        }
    }

    Item {
        id: slot
        objectName: "accelSideContent"
        x: sideBar.width
        width: root.width - sideBar.width
        height: root.height
        onWidthChanged: Qt.callLater(root._updateSideBarWidth)
    }
    onMobileChanged: Qt.callLater(_updateSideBarWidth)
    Component.onCompleted: Qt.callLater(_updateSideBarWidth)
}
