/*
 * Redeems a gift card code with one form-encoded request and reports the outcome on the page that
 * opened the dialog. redeem starts runRedeem detached, and busy_ stays true for the length of that
 * request. closed_ is set once, either by the user's close or by the finished request, so
 * closeRequested goes out a single time per controller. The coroutine works on guarded pointers
 * and its own copy of the services, because the dialog or the page can be destroyed while the
 * reply is pending.
 */
#include "accel/views/profile_view/gift_card_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/profile_view/profile_controller.h"
#include "common/time/run_detached.h"

#include <exception>
#include <stdexcept>

namespace quenzit {

GiftCardController::GiftCardController(
    AccountScreenServices services, ProfileController* page, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , page_(page)
{ }

void GiftCardController::setCode(const QString& code)
{
    // The code cannot change while a request is out, and an equal value emits nothing, which stops
    // a two-way bound field from echoing.
    if (busy_ || code_ == code)
        return;
    code_ = code;
    emit changed();
}

void GiftCardController::redeem()
{
    runDetached(runRedeem());
}

void GiftCardController::close()
{
    // Closed while the request runs, the reply still reloads the page on success.
    if (closed_)
        return;
    closed_ = true;
    emit closeRequested();
}

QCoro::Task<> GiftCardController::runRedeem()
{
    if (busy_ || closed_)
        co_return;
    // Only the sent text is trimmed: " AB12 " goes out as "AB12" while the field keeps what was
    // typed. Blanks alone count as empty and leave the dialog open.
    const std::string code = code_.trimmed().toStdString();
    if (code.empty()) {
        if (page_)
            page_->showMessage("请输入礼品卡代码", AccountMessageKind::error);
        co_return;
    }
    // Nothing suspends between the check above and this line, so a second redeem meets busy_ and
    // returns.
    busy_ = true;
    emit changed();
    QPointer<GiftCardController> self(this);
    QPointer<ProfileController> page = page_;
    const AccountScreenServices services = services_;
    bool success = false;
    std::string failure = "兑换失败";
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json form = Json::object();
        form["giftcard"] = code;
        const ApiResponse reply
            = co_await services.api->postFormUrlEncoded("/user/redeemgiftcard", std::move(form));
        success = reply.success;
        if (!success && reply.message && !reply.message->empty())
            failure = *reply.message;
    } catch (const std::exception&) {
        success = false;
    }
    if (self) {
        busy_ = false;
        emit changed();
        if (!closed_) {
            closed_ = true;
            emit closeRequested();
            if (page) {
                page->showMessage(success ? std::string("兑换成功！余额已到账") : failure,
                    success ? AccountMessageKind::success : AccountMessageKind::error);
            }
        }
    }
    // Outside the self block on purpose: the balance has changed even if the dialog object is
    // already gone.
    if (success && page)
        page->reload();
}

} // namespace quenzit
