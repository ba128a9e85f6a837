import QtQuick
import QtQuick.Controls
import QtTest
import Quenzit
import "../../press.js" as Press

// The sign-in page against the fake account service.
Item {
    id: scene
    width: 600
    height: 900

    property int successes: 0

    StackView {
        id: navigator
        anchors.fill: parent
    }

    Component {
        id: loginComponent
        LoginPage {}
    }

    TestCase {
        id: testCase
        name: "LoginPage"
        when: windowShown

        property var page: null

        function init() {
            navigator.clear()
            AuthFake.reset()
            scene.successes = 0
            page = navigator.push(loginComponent, {
                controller: AuthFake.makeLoginController(),
                loginSuccessHandler: () => scene.successes++
            }, StackView.Immediate)
            verify(page)
            // The column lays its inputs out on the next frame.
            tryVerify(() => page.passwordInput.y > page.emailInput.y + page.emailInput.height)
        }

        function type(input, text) {
            Press.press(testCase, input.input)
            verify(input.input.activeFocus)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function sendTap() {
            Press.press(testCase, page.primaryButton)
        }

        function test_address_is_sent_trimmed_and_password_as_typed() {
            AuthFake.addAccount("demo@quenzit.test", " secret-pw ")
            type(page.emailInput, "  demo@quenzit.test  ")
            type(page.passwordInput, " secret-pw ")
            sendTap()
            tryCompare(scene, "successes", 1)
            const bodies = AuthFake.bodies("/passport/auth/login")
            compare(bodies.length, 1)
            compare(bodies[0].email, "demo@quenzit.test")
            compare(bodies[0].password, " secret-pw ")
            verify(AuthFake.isLoggedIn())
            // A success is reported once, and the page stops spinning.
            wait(50)
            compare(scene.successes, 1)
            verify(!page.controller.loading)
        }

        function test_invalid_input_sends_nothing() {
            sendTap()
            compare(page.emailInput.errorText, "请输入邮箱")
            compare(page.passwordInput.errorText, "请输入密码")
            type(page.emailInput, "   ")
            type(page.passwordInput, "1234567")
            sendTap()
            compare(page.emailInput.errorText, "请输入有效的邮箱地址")
            compare(page.passwordInput.errorText, "密码至少8位")
            // Enter in the password input runs the same checks.
            keyClick(Qt.Key_Return)
            wait(100)
            compare(AuthFake.bodies("/passport/auth/login").length, 0)
            compare(scene.successes, 0)
        }

        function test_refusal_shows_the_message_until_an_input_changes() {
            AuthFake.answer("/passport/auth/login", 422, { message: "邮箱或密码错误" })
            type(page.emailInput, "a@b.c")
            type(page.passwordInput, "password1")
            keyClick(Qt.Key_Return)
            const banner = findChild(page, "errorBanner")
            tryCompare(banner, "visible", true)
            compare(banner.message, "邮箱或密码错误")
            compare(scene.successes, 0)
            verify(!AuthFake.isLoggedIn())
            type(page.emailInput, "x")
            compare(banner.visible, false)
        }

        // The service itself, unscripted: a wrong password for the demo account is refused with
        // its words, and the right one, typed next, signs in.
        function test_a_wrong_password_is_refused_and_the_right_one_signs_in() {
            type(page.emailInput, "demo@quenzit.test")
            type(page.passwordInput, "not-the-password")
            keyClick(Qt.Key_Return)
            const banner = findChild(page, "errorBanner")
            tryCompare(banner, "visible", true)
            compare(banner.message, "邮箱或密码错误")
            compare(scene.successes, 0)
            verify(!AuthFake.isLoggedIn())
            page.passwordInput.input.text = ""
            type(page.passwordInput, "quenzit-demo")
            compare(banner.visible, false)
            keyClick(Qt.Key_Return)
            tryCompare(scene, "successes", 1)
            verify(AuthFake.isLoggedIn())
            compare(AuthFake.bodies("/passport/auth/login").length, 2)
        }

        function test_enter_in_the_address_moves_to_the_password() {
            type(page.emailInput, "demo@quenzit.test")
            keyClick(Qt.Key_Return)
            verify(page.passwordInput.input.activeFocus)
            compare(AuthFake.bodies("/passport/auth/login").length, 0)
        }

        // The refusal's banner comes and goes above the fields: they stay under the pointer.
        function test_the_fields_keep_their_place_when_the_banner_comes_and_goes() {
            const emailAt = () => page.emailInput.mapToItem(null, 0, 0).y
            const passwordAt = () => page.passwordInput.mapToItem(null, 0, 0).y
            const email = emailAt()
            const password = passwordAt()
            AuthFake.answer("/passport/auth/login", 422, { message: "邮箱或密码错误" })
            type(page.emailInput, "a@b.c")
            type(page.passwordInput, "password1")
            keyClick(Qt.Key_Return)
            const banner = findChild(page, "errorBanner")
            tryCompare(banner, "visible", true)
            // The column places its items before the next frame is drawn.
            waitForRendering(page)
            verify(banner.height > 0)
            compare(emailAt(), email)
            compare(passwordAt(), password)
            type(page.emailInput, "x")
            compare(banner.visible, false)
            waitForRendering(page)
            compare(emailAt(), email)
            compare(passwordAt(), password)
        }

        function test_taps_during_the_request_do_nothing() {
            AuthFake.addAccount("a@b.c", "password1")
            AuthFake.hold("/passport/auth/login")
            type(page.emailInput, "a@b.c")
            type(page.passwordInput, "password1")
            sendTap()
            tryVerify(() => AuthFake.heldCount() === 1)
            verify(page.primaryButton.loading)
            sendTap()
            sendTap()
            keyClick(Qt.Key_Return)
            wait(100)
            compare(AuthFake.heldCount(), 1)
            AuthFake.release()
            tryCompare(scene, "successes", 1)
            compare(AuthFake.bodies("/passport/auth/login").length, 1)
            tryCompare(page.primaryButton, "loading", false)
        }
    }
}
