#pragma once

#include "common/log/common_print.h"
#include "common/time/throttler.h"

#include <chrono>

namespace quenzit {

// What Render needs of the window: stop producing frames, and produce them again starting with
// a fresh one. The view side implements it for the Qt Quick window.
class FrameControl {
public:
    virtual ~FrameControl() = default;
    virtual void stopFrames() = 0;
    virtual void restartFrames() = 0;
};

// Stops drawing while the window is hidden or minimised and starts again when it comes back.
// A pause takes effect 5 s after the first request (later requests do not postpone it); a resume
// cancels a pending pause.
class Render {
public:
    static constexpr std::chrono::milliseconds kPauseDelay {5000};

    Render(Throttler& throttler = quenzit::throttler(), CommonPrint& print = commonPrint())
        : throttler_(throttler)
        , print_(print)
    { }

    // The view side attaches the window's frame control once it exists (nullptr detaches).
    void setFrameControl(FrameControl* frames) { frames_ = frames; }

    void pause();
    void resume();
    // Draws now and stops again 5 s later unless something resumes: a tray click is drawn while
    // the window stays hidden.
    void active();
    bool isPaused() const { return paused_; }

private:
    void pauseNow();

    Throttler& throttler_;
    CommonPrint& print_;
    FrameControl* frames_ = nullptr;
    bool paused_ = false;
};

// The process-wide instance over the process-wide throttler.
Render& render();

} // namespace quenzit
