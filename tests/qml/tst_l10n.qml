import QtQuick
import QtTest
import Quenzit

TestCase {
    name: "Localization"

    Text { id: confirmLabel; text: L10n.tr.text("confirm") }
    Text { id: modeLabel; text: L10n.tr.byName("global") }
    Text { id: emptyLabel; text: L10n.tr.format("emptyTip", "SSID") }
    Text { id: agoLabel; text: L10n.tr.plural("minutesAgo", 21) }
    Text { id: fieldLabel; text: L10n.tr.message({ key: "emptyTip", argument: "interval" }) }
    Text { id: plainFieldLabel; text: L10n.tr.message({ key: "portConflictTip", argument: "" }) }

    function cleanup() {
        L10n.localeSetting = "en"
    }

    function test_bound_texts_follow_the_language() {
        const rows = [
            { setting: "en", confirm: "Confirm", mode: "Global", empty: "SSID cannot be empty", ago: "21 minutes ago",
              field: "Interval cannot be empty", plainField: "Please enter a different port" },
            { setting: "ru", confirm: "Подтвердить", mode: "Глобальный", empty: "SSID не может быть пустым", ago: "21 минута назад",
              field: "Интервал не может быть пустым", plainField: "Введите другой порт" },
            { setting: "ja", confirm: "確認", mode: "グローバル", empty: "SSIDは空欄にできません", ago: "21分前",
              field: "間隔は空欄にできません", plainField: "別のポートを入力してください" },
            { setting: "zh_CN", confirm: "确定", mode: "全局", empty: "SSID不能为空", ago: "21 分钟前",
              field: "间隔不能为空", plainField: "请输入不同的端口" },
            { setting: "en", confirm: "Confirm", mode: "Global", empty: "SSID cannot be empty", ago: "21 minutes ago",
              field: "Interval cannot be empty", plainField: "Please enter a different port" },
        ]
        for (const row of rows) {
            L10n.localeSetting = row.setting
            compare(L10n.localeName, row.setting)
            compare(confirmLabel.text, row.confirm, row.setting)
            compare(modeLabel.text, row.mode, row.setting)
            compare(emptyLabel.text, row.empty, row.setting)
            compare(agoLabel.text, row.ago, row.setting)
            compare(fieldLabel.text, row.field, row.setting)
            compare(plainFieldLabel.text, row.plainField, row.setting)
        }
    }

    function test_no_field_message_has_no_text() {
        compare(L10n.tr.message(null), null)
        compare(L10n.tr.message(undefined), null)
    }

    function test_a_supported_locale_with_a_country_shows_its_language() {
        L10n.localeSetting = "ru_RU"
        compare(L10n.localeName, "ru")
        compare(confirmLabel.text, "Подтвердить")
        L10n.localeSetting = "pt_BR"
        compare(L10n.localeName, "en")
        compare(confirmLabel.text, "Confirm")
    }

    function test_supported_locales_are_offered_in_order() {
        compare(L10n.supportedLocales, ["en", "ja", "ru", "zh_CN"])
    }
}
