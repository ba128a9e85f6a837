/*
 * Switches frame production off after a throttled delay and on at once, with paused_ letting only
 * real changes reach the window and the log.
 */
#include "common/view/render.h"

#include "enum/runtime_enums.h"

namespace quenzit {

void Render::pause()
{
    throttler_.call(
        FunctionTag::renderPause, [this] { pauseNow(); }, kPauseDelay);
}

void Render::pauseNow()
{
    if (paused_)
        return;
    paused_ = true;
    if (frames_)
        frames_->stopFrames();
    print_.log("pause");
}

void Render::resume()
{
    // Cancels before testing paused_, because a pause may be pending while frames still run.
    throttler_.cancel(FunctionTag::renderPause);
    if (!paused_)
        return;
    paused_ = false;
    if (frames_)
        frames_->restartFrames();
    print_.log("resume");
}

void Render::active()
{
    resume();
    pause();
}

Render& render()
{
    static Render instance;
    return instance;
}

} // namespace quenzit
