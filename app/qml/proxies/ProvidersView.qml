import QtQuick
import Quenzit

// The kernel's proxy and rule providers, in two sections (other types are not listed), with a
// sync action that updates them all.
AdaptiveSheetScaffold {
    id: view
    objectName: "providersView"

    property ProxiesScope scope: null
    readonly property var providers: scope ? scope.providers : []
    readonly property var proxyProviders: providers.filter(p => p.type === "Proxy")
    readonly property var ruleProviders: providers.filter(p => p.type === "Rule")

    title: L10n.tr.text("providers")
    actions: [{ icon: "sync", onPressed: () => { if (view.scope) view.scope.updateAllProviders() } }]

    CommonFlickable {
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        contentWidth: width
        contentHeight: column.implicitHeight + 16
        clip: true
        Column {
            id: column
            width: parent.width
            Repeater {
                model: [
                    { key: "proxyProviders", list: view.proxyProviders },
                    { key: "ruleProviders", list: view.ruleProviders }
                ]
                GeneratedSection {
                    id: section
                    required property var modelData
                    objectName: "providers_" + modelData.key
                    width: column.width
                    visible: modelData.list.length > 0
                    height: visible ? implicitHeight : 0
                    title: L10n.tr.text(modelData.key)
                    Column {
                        width: section.width
                        Repeater {
                            model: section.modelData.list
                            ProviderItem {
                                required property var modelData
                                objectName: "provider_" + modelData.name
                                width: section.width
                                scope: view.scope
                                provider: modelData
                            }
                        }
                    }
                }
            }
        }
    }
}
