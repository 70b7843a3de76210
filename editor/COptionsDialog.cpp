/*
 * Drives the options dialog against the video device. Open copies the current settings into
 * pending_ and remembers the brightness. HandleEvents edits pending_ from the resolution and
 * full-screen buttons, while brightness goes to the device at once. Apply copies pending_ over the
 * live settings only when a mode field differs and reports RestoreDevice for that case; Back puts
 * the remembered brightness back.
 */
#include "editor/COptionsDialog.h"

#include <cstdio>

#include "gui/GUI_Root.h"

namespace {

constexpr const char* kResolution = "IDO_Resolution";
constexpr const char* kFullscreen = "IDO_Fullscreen";
constexpr const char* kBrightnessSlider = "IDO_TrBright";
constexpr const char* kBrightness = "IDO_Brightness";
constexpr const char* kSoundSlider = "IDO_TrSound";
constexpr const char* kSound = "IDO_Sound";
constexpr const char* kMusicSlider = "IDO_TrMusic";
constexpr const char* kMusic = "IDO_Music";
constexpr const char* kBack = "IDO_Back";
constexpr const char* kApply = "IDO_Apply";

// Event kinds of the dialog's buttons and sliders.
constexpr int kClicked = 2;
constexpr int kRightClicked = 4;
constexpr int kEnter = 5;
constexpr int kLeftArrow = 6;
constexpr int kRightArrow = 7;
constexpr int kSliderMoved = 8;

}  // namespace

void COptionsDialog::Open()
{
    Base_Widget* window = gui_.FindByName(kWindow);
    // A second Open is ignored, so it cannot overwrite pending_ or the remembered brightness.
    if (open_ || !window) {
        return;
    }
    open_ = true;
    // A window 0.4 wide and 0.3 tall lands at (0.3, 0.4).
    window->SetPosition(0.5f - window->GetWidth() / 2.0f, 0.55f - window->GetHeight() / 2.0f);
    window->BringToFront();
    window->Show();
    pending_ = video_.Settings();
    savedBrightness_ = video_.Settings().brightness;
    gui_.SetRangeOf(kBrightnessSlider, kBrightnessRange);
    // Brightness 100 puts the slider at 90.
    gui_.SetScrollPosOf(kBrightnessSlider, savedBrightness_ - kBrightnessOffset);
}

void COptionsDialog::Back()
{
    video_.Settings().brightness = savedBrightness_;
    video_.ApplyBrightness();
    Close();
}

void COptionsDialog::Close()
{
    gui_.ShowWidget(kWindow, false);
    open_ = false;
}

COptionsDialog::Outcome COptionsDialog::HandleEvents()
{
    if (!open_) {
        return Outcome::None;
    }
    if (Stepped(kResolution, true) || Stepped(kResolution, false)) {
        StepMode();
    }
    if (Stepped(kFullscreen, true) || Stepped(kFullscreen, false)) {
        // windowed flips between 0 and 1 whichever way the button is stepped.
        pending_.windowed = pending_.windowed ? 0 : 1;
    }
    if (gui_.IsEvent(kBrightnessSlider, kSliderMoved)) {
        gui_.SetFocusOf(kBrightness, true);
        ApplyBrightnessFromSlider();
    }
    // A brightness step moves the slider by 15 and applies it at once, as dragging does.
    if (StepSlider(kBrightness, kBrightnessSlider, kBrightnessStep)) {
        ApplyBrightnessFromSlider();
    }
    // Sound at 50 stepped back moves its slider to 40.
    StepSlider(kSound, kSoundSlider, kVolumeStep);
    StepSlider(kMusic, kMusicSlider, kVolumeStep);
    if (Activated(kBack)) {
        Back();
    } else if (Activated(kApply)) {
        // Apply closes the dialog and ends the frame's handling with its outcome.
        return Apply();
    }
    return Outcome::None;
}

bool COptionsDialog::Activated(const char* widget) const
{
    return gui_.IsEvent(widget, kClicked) || gui_.IsEvent(widget, kEnter);
}

// Forward: a click or the Right arrow; back: a right click or the Left arrow.
bool COptionsDialog::Stepped(const char* widget, bool forward) const
{
    return forward ? gui_.IsEvent(widget, kClicked) || gui_.IsEvent(widget, kRightArrow)
                   : gui_.IsEvent(widget, kRightClicked) || gui_.IsEvent(widget, kLeftArrow);
}

void COptionsDialog::StepMode()
{
    ModeChoice mode{pending_.width, pending_.height, pending_.displayFormat, pending_.bitCount};
    // The direction is asked again here; when both directions fire in one frame, forward wins.
    if (Stepped(kResolution, true)) {
        video_.NextMode(mode);
    } else {
        video_.PreviousMode(mode);
    }
    pending_.width = mode.width;
    pending_.height = mode.height;
    pending_.displayFormat = mode.format;
    pending_.bitCount = mode.bitCount;
}

bool COptionsDialog::StepSlider(const char* button, const char* slider, int step)
{
    const bool forward = Stepped(button, true);
    if (!forward && !Stepped(button, false)) {
        return false;
    }
    gui_.SetScrollPosOf(slider, gui_.GetScrollPosOf(slider) + (forward ? step : -step));
    return true;
}

void COptionsDialog::ApplyBrightnessFromSlider()
{
    video_.Settings().brightness = gui_.GetScrollPosOf(kBrightnessSlider) + kBrightnessOffset;
    video_.ApplyBrightness();
}

COptionsDialog::Outcome COptionsDialog::Apply()
{
    const VideoSettings& current = video_.Settings();
    // Only width, height, bit count and the window flag are compared. When none differs, pending_
    // is not copied.
    const bool modeChanged = pending_.bitCount != current.bitCount || pending_.windowed != current.windowed ||
                             pending_.height != current.height || pending_.width != current.width;
    if (modeChanged) {
        video_.Settings() = pending_;
    }
    // Brightness is taken from the slider whether or not the mode changed.
    ApplyBrightnessFromSlider();
    Close();
    return modeChanged ? Outcome::RestoreDevice : Outcome::None;
}

void COptionsDialog::RefreshLabels()
{
    if (!open_) {
        return;
    }
    char text[64];
    // The 64-byte buffer holds the label with three full ints, such as "Resolution
    // 1024x768x32".
    std::snprintf(text, sizeof text, "Resolution      %ix%ix%i", pending_.width, pending_.height, pending_.bitCount);
    gui_.SetTextOf(kResolution, text);
    // A nonzero windowed shows Off.
    gui_.SetTextOf(kFullscreen, pending_.windowed ? "Fullscreen       Off" : "Fullscreen       On");
}
