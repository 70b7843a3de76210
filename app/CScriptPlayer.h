#pragma once
// Plays an input script (CInputScript.h) into the application, frame by frame, so that a run
// repeats exactly: while it lives the clock is its own, stepping 1/60 s a frame (frame n at
// round(n * 1000 / 60) ms, so no rounding error piles up), and the input the engine reads is
// its own, fed by the script alone.
//
// Every command that gives input takes frames of its own: a key press is down for one frame and
// up the next; a click is pressed for two frames and released in a third, so that everything
// reading the buttons once a frame sees both edges. Answers are queued and pictures taken between
// frames. The script's end closes the program as its `quit` does; a line that cannot be carried
// out names itself on standard error and closes it with exit status 2.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "app/CInputScript.h"
#include "app/ScreenRect.h"
#include "platform/Clock.h"
#include "platform/InputSource.h"

class ICore;

class CScriptPlayer {
public:
    static constexpr int kFramesPerSecond = 60;
    // How long a click holds its button down.
    static constexpr int kClickFrames = 2;
    static constexpr int kFailureStatus = 2;

    // Takes over the clock and the input source; `scriptName` names the script in messages.
    CScriptPlayer(std::string scriptName, TInputScript script);
    // Gives them back.
    ~CScriptPlayer();
    CScriptPlayer(const CScriptPlayer&) = delete;
    CScriptPlayer& operator=(const CScriptPlayer&) = delete;

    // Carries the script forward to the next frame's input. False when no frame is to run: the
    // script ended, quit or failed, and the window was closed.
    bool BeforeFrame(ICore& core);
    void AfterFrame(ICore& core);

    int FramesRun() const { return framesRun_; }
    // The clock's reading during frame `frame` (from 1).
    static uint32_t FrameTime(int frame);

private:
    // The input one step of the script gives at its first frame, and how many frames it lasts.
    struct Step {
        std::function<void(ICore&)> input;
        int frames = 1;
    };

    void TakeNextCommand(ICore& core);
    void BeginStep(ICore& core);
    void Carry(ICore& core, const TScriptCommand& command);
    void Click(ICore& core, const TScriptCommand& command, int button, int clicks);
    // A click on a list's or combo box's entry, opening a closed combo box first.
    void Choose(ICore& core, const TScriptCommand& command);
    // A left press and release at the centre of `rect`.
    void ClickAt(const TScreenRect& rect, const float* pointer);
    void PressKeys(const std::vector<int>& keys, int frames);
    void Type(const std::string& text);
    void Shoot(ICore& core, const TScriptCommand& command);
    void MoveTo(ICore& core, int x, int y);
    void Fail(ICore& core, const TScriptCommand& command, const std::string& reason);
    void Close(ICore& core, int exitCode);

    std::string scriptName_;
    TInputScript script_;
    size_t next_ = 0;
    std::deque<Step> steps_;
    int framesLeftInStep_ = 0;
    int framesRun_ = 0;
    bool over_ = false;
    platform::ManualClock clock_;
    platform::BufferedInputSource input_;
    // Where the script last put the pointer, which a frozen pointer does not follow.
    bool pointerPlaced_ = false;
    int pointerX_ = 0, pointerY_ = 0;
};
