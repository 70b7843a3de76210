#pragma once
// The editor's options dialog "IDD_Options": display mode, full screen or window, brightness
// (applied at once while the slider moves), and the sound and music sliders. Back, or Escape,
// closes it with the brightness it was opened with; Apply takes the display settings (the
// device is restored only when the mode or the window setting changed) and the brightness.

#include "app/CVideoDevice.h"

class GUI_Root;

class COptionsDialog {
public:
    static constexpr const char* kWindow = "IDD_Options";
    static constexpr int kBrightnessRange = 180;
    // The slider's position is the brightness less this.
    static constexpr int kBrightnessOffset = 10;
    static constexpr int kBrightnessStep = 15;
    static constexpr int kVolumeStep = 10;

    // What a frame's events asked of the application.
    enum class Outcome { None, RestoreDevice };

    COptionsDialog(GUI_Root& gui, CVideoDevice& video) : gui_(gui), video_(video) {}

    bool IsOpen() const { return open_; }
    // Shows the dialog in front, centred a little below the middle, on the current settings.
    void Open();
    // Closes it, the brightness back to what it was when it opened.
    void Back();
    // The frame's events on the dialog's widgets, while it is open.
    Outcome HandleEvents();
    // The mode and window labels from the pending settings, while it is open.
    void RefreshLabels();

    const VideoSettings& Pending() const { return pending_; }

private:
    bool Activated(const char* widget) const;
    bool Stepped(const char* widget, bool forward) const;
    void StepMode();
    // The slider moved by a step of its button; true when it was.
    bool StepSlider(const char* button, const char* slider, int step);
    void ApplyBrightnessFromSlider();
    Outcome Apply();
    void Close();

    GUI_Root& gui_;
    CVideoDevice& video_;
    bool open_ = false;
    VideoSettings pending_;
    int savedBrightness_ = 100;
};
