/*
 * Plays the script by turning each command into a queue of steps, each a piece of input given at
 * its first frame plus the number of frames it lasts. BeforeFrame sets the clock for the coming
 * frame and, while no step is running, takes the next queued step or, when the queue is empty, the
 * next command. AfterFrame counts the running step down and sends the once-a-second timer.
 * Commands that give no input, such as answers and shots, are carried out at once, and the loop
 * goes on to the next command before the same frame. Close ends everything: the queue is emptied,
 * over_ is set and the window is destroyed.
 */
#include "app/CScriptPlayer.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/FramePicture.h"
#include "app/ICore.h"
#include "platform/EventPump.h"
#include "platform/UiServices.h"

namespace {

// A normalised coordinate as a back-buffer pixel, kept to the 16 bits pointer positions have.
int ToPixel(float normalised, float size)
{
    // Floored, then held to the 16-bit range. For example, 0.5 of a 1024-pixel width gives 512,
    // while 40.0 of it gives 40960 and is held at 32767.
    const float pixel = std::floor(normalised * size);
    if (pixel >= -32768.0f && pixel <= 32767.0f) {
        return int(pixel);
    }
    return pixel > 0.0f ? 32767 : -32768;
}

}  // namespace

// The clock starts at FrameTime(0), which is 0 ms. The clock and the input source are handed to
// the platform for the player's whole life and are given back in the destructor.
CScriptPlayer::CScriptPlayer(std::string scriptName, TInputScript script)
    : scriptName_(std::move(scriptName)), script_(std::move(script)), clock_(FrameTime(0))
{
    platform::SetClock(&clock_);
    platform::SetInputSource(&input_);
}

CScriptPlayer::~CScriptPlayer()
{
    platform::SetInputSource(nullptr);
    platform::SetClock(nullptr);
}

// Frame 1 gives (1000 + 30) / 60 = 17 ms, frame 2 gives 2030 / 60 = 33 ms, and frame 60 gives
// exactly 1000 ms. Widening to 64 bits keeps frame * 1000 from overflowing for any int frame.
uint32_t CScriptPlayer::FrameTime(int frame)
{
    // From the frame's number each time, never summed step by step, so rounding cannot drift.
    return uint32_t((uint64_t(frame) * 1000u + kFramesPerSecond / 2) / kFramesPerSecond);
}

bool CScriptPlayer::BeforeFrame(ICore& core)
{
    // The clock shows the coming frame's time before any of that frame's input is given, so keys
    // stamped with clock_.Milliseconds() carry that frame's time.
    clock_.Set(FrameTime(framesRun_ + 1));
    // Ends once a step has frames left or the script is over. A step of zero frames, such as
    // Choose's deferred look-up, ends at once, and whatever follows it begins in the same frame.
    while (!over_ && framesLeftInStep_ == 0) {
        if (steps_.empty()) {
            TakeNextCommand(core);
        } else {
            BeginStep(core);
        }
    }
    return !over_;
}

void CScriptPlayer::AfterFrame(ICore& core)
{
    // Reaches 0 after the step's last frame, so the next BeforeFrame moves on.
    --framesLeftInStep_;
    ++framesRun_;
    // Sent after frames 60, 120, 180 and so on.
    if (framesRun_ % kFramesPerSecond == 0) {
        // The frame rate's second, counted in the script's time like everything else.
        platform::Event second;
        second.type = platform::EventType::Timer;
        second.timerId = ICore::kSecondTimerId;
        core.HandleMessage(second);
    }
}

void CScriptPlayer::TakeNextCommand(ICore& core)
{
    if (next_ == script_.commands.size()) {
        Close(core, 0);
        return;
    }
    const TScriptCommand& command = script_.commands[next_];
    // Checked before next_ advances, so the same Shot is taken again after the first frame has
    // run, when framesRun_ is 1.
    if (command.kind == TScriptCommand::Kind::Shot && framesRun_ == 0) {
        // Nothing has been shown yet: the picture waits for the first frame.
        steps_.push_back({nullptr, 1});
        return;
    }
    ++next_;
    Carry(core, command);
}

void CScriptPlayer::BeginStep(ICore& core)
{
    // Taken off the queue before its input runs, because that input may push new steps (Choose) or
    // clear the queue (Fail).
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.input) {
        step.input(core);
    }
    framesLeftInStep_ = step.frames;
}

void CScriptPlayer::Carry(ICore& core, const TScriptCommand& command)
{
    using Kind = TScriptCommand::Kind;
    switch (command.kind) {
    // `wait N` is one empty step that lasts N frames.
    case Kind::Wait: steps_.push_back({nullptr, command.frames}); break;
    case Kind::Click: Click(core, command, 0, 1); break;
    case Kind::RightClick: Click(core, command, 1, 1); break;
    case Kind::DoubleClick: Click(core, command, 0, 2); break;
    case Kind::Choose: Choose(core, command); break;
    case Kind::Move: steps_.push_back({[this, x = command.x, y = command.y](ICore& c) { MoveTo(c, x, y); }, 1}); break;
    case Kind::Down:
    case Kind::Up:
        steps_.push_back({[this, button = command.button, down = command.kind == Kind::Down](ICore&) {
                              input_.ButtonChanged(button, down);
                          },
                          1});
        break;
    case Kind::Key: PressKeys(command.keys, 1); break;
    case Kind::Hold: PressKeys(command.keys, command.frames); break;
    case Kind::Type: Type(command.text); break;
    // Queued now rather than as a step, so it costs no frame and waits for the next dialog.
    case Kind::Answer: platform::QueueDialogAnswer({command.answerKind, command.text, command.answer}); break;
    case Kind::Shot: Shoot(core, command); break;
    case Kind::Quit: Close(core, 0); break;
    }
}

void CScriptPlayer::Click(ICore& core, const TScriptCommand& command, int button, int clicks)
{
    // Looked up when the command is reached. The rect is normalised and is scaled to back-buffer
    // pixels by the screen size the core reports.
    const std::optional<TScreenRect> rect = core.VisibleWidgetRect(command.text);
    if (!rect) {
        Fail(core, command, "no visible widget \"" + command.text + "\"");
        return;
    }
    const float* pointer = core.Pointer();
    const int x = ToPixel(rect->x + rect->width * 0.5f, pointer[ICore::kScreenWidth]);
    const int y = ToPixel(rect->y + rect->height * 0.5f, pointer[ICore::kScreenHeight]);
    // The presses of a double click come three frames apart on the same pixel: well inside the
    // time and the distance any double click allows.
    for (int i = 0; i < clicks; ++i) {
        // Each press first moves the pointer to the same pixel. A double click queues press 2,
        // release 1, press 2, release 1: six frames in all.
        steps_.push_back({[this, x, y, button](ICore& c) {
                              MoveTo(c, x, y);
                              input_.ButtonChanged(button, true);
                          },
                          kClickFrames});
        steps_.push_back({[this, button](ICore&) { input_.ButtonChanged(button, false); }, 1});
    }
}

// Click's left single click, on a rect that is already known; Choose uses it.
void CScriptPlayer::ClickAt(const TScreenRect& rect, const float* pointer)
{
    const int x = ToPixel(rect.x + rect.width * 0.5f, pointer[ICore::kScreenWidth]);
    const int y = ToPixel(rect.y + rect.height * 0.5f, pointer[ICore::kScreenHeight]);
    steps_.push_back({[this, x, y](ICore& c) {
                          MoveTo(c, x, y);
                          input_.ButtonChanged(0, true);
                      },
                      kClickFrames});
    steps_.push_back({[this](ICore&) { input_.ButtonChanged(0, false); }, 1});
}

void CScriptPlayer::Choose(ICore& core, const TScriptCommand& command)
{
    // An entry that already shows, as in an open list, is clicked straight away.
    if (const std::optional<TScreenRect> item = core.VisibleItemRect(command.text, command.item)) {
        ClickAt(*item, core.Pointer());
        return;
    }
    const std::optional<TScreenRect> widget = core.VisibleWidgetRect(command.text);
    if (!widget) {
        Fail(core, command, "no visible widget \"" + command.text + "\"");
        return;
    }
    // A closed combo box shows its entries once clicked: they are looked for when it is open.
    ClickAt(*widget, core.Pointer());
    // Timing example: the press runs in frames 1–2 and the release in frame 3. This zero-frame
    // step runs at the start of frame 4, and the entry's click begins in that same frame. The
    // command is copied in because the step runs after this call has returned.
    steps_.push_back({[this, command](ICore& c) {
                          const std::optional<TScreenRect> item = c.VisibleItemRect(command.text, command.item);
                          if (!item) {
                              Fail(c, command, "no entry \"" + command.item + "\" shows in \"" + command.text + "\"");
                              return;
                          }
                          ClickAt(*item, c.Pointer());
                      },
                      0});
}

void CScriptPlayer::PressKeys(const std::vector<int>& keys, int frames)
{
    // Every key goes down in one frame and stays down for `frames`: 1 for Key, N for Hold.
    steps_.push_back({[this, keys](ICore&) {
                          for (const int key : keys) {
                              input_.KeyChanged(key, true, clock_.Milliseconds());
                          }
                      },
                      frames});
    // Released the other way round, as fingers leave a combination.
    steps_.push_back({[this, keys](ICore&) {
                          for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
                              input_.KeyChanged(*key, false, clock_.Milliseconds());
                          }
                      },
                      1});
}

void CScriptPlayer::Type(const std::string& text)
{
    // A frame reads at most kMaxTextPerRead typed characters: longer text takes more frames.
    for (size_t at = 0; at < text.size(); at += platform::kMaxTextPerRead) {
        // If kMaxTextPerRead were 16, a 40-character text would become parts of 16, 16 and 8
        // characters over three frames.
        steps_.push_back(
            {[this, part = text.substr(at, platform::kMaxTextPerRead)](ICore&) { input_.TextTyped(part); }, 1});
    }
}

void CScriptPlayer::Shoot(ICore& core, const TScriptCommand& command)
{
    // A picture that cannot be written fails the script with kFailureStatus.
    if (!WriteFramePicture(command.text)) {
        Fail(core, command, "cannot write " + command.text);
    }
}

void CScriptPlayer::MoveTo(ICore& core, int x, int y)
{
    // The first move reads the core's pointer pixel, so the first reported movement starts from
    // where the pointer really is; later moves start from the last scripted position. Example:
    // pointer at 100,100 and `move 130 90` report MouseMoved(30, -10).
    if (!pointerPlaced_) {
        pointerX_ = int(core.Pointer()[ICore::kPointerPixelX]);
        pointerY_ = int(core.Pointer()[ICore::kPointerPixelY]);
        pointerPlaced_ = true;
    }
    // Reported as movement too: mouse-look reads the movement, not the position.
    input_.MouseMoved(x - pointerX_, y - pointerY_);
    pointerX_ = x;
    pointerY_ = y;
    core.MovePointerTo(x, y);
}

void CScriptPlayer::Fail(ICore& core, const TScriptCommand& command, const std::string& reason)
{
    std::fprintf(stderr, "%s line %d: %s\n", scriptName_.c_str(), command.line, reason.c_str());
    Close(core, kFailureStatus);
}

void CScriptPlayer::Close(ICore& core, int exitCode)
{
    // over_ stops BeforeFrame's loop and makes it return false; clearing the queue drops any steps
    // still pending.
    over_ = true;
    steps_.clear();
    core.DestroyWindow(exitCode);
}
