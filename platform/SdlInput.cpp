/*
 * Feeds SDL events into one buffered input source, the same object that SystemInput returns.
 * FeedSdlInputEvent translates each event into a key, text, pointer, wheel, button or focus call.
 * The Simulate functions build SDL events and send them down the same path, so tests exercise the
 * real translation. Held simulated modifiers are tracked in g_simulatedModifiers so that the
 * events carry a keysym.mod the way the desktop would fill it in.
 */
#include "platform/SdlInput.h"

#include "platform/Clock.h"
#include "platform/InputSource.h"
#include "platform/KeyCodes.h"

namespace platform {

namespace {

BufferedInputSource& Desktop()
{
    // Built on first use and shared by SystemInput and FeedSdlInputEvent.
    static BufferedInputSource source;
    return source;
}

// MouseState's order: left, right, middle, extra. -1 for buttons it has no byte for.
int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

Uint8 SdlButton(int index)
{
    switch (index) {
    case 0: return SDL_BUTTON_LEFT;
    case 1: return SDL_BUTTON_RIGHT;
    case 2: return SDL_BUTTON_MIDDLE;
    case 3: return SDL_BUTTON_X1;
    // Any index outside 0 to 3 maps to X2, which ButtonIndex turns into -1 on the way back.
    default: return SDL_BUTTON_X2;
    }
}

// Ctrl+V by the key's symbol, so it is the V of the user's layout.
bool IsPaste(const SDL_KeyboardEvent& key)
{
    // Either Ctrl key counts, because KMOD_CTRL covers both the left and the right one.
    return key.type == SDL_KEYDOWN && (key.keysym.mod & KMOD_CTRL) != 0 && key.keysym.sym == SDLK_v;
}

void PasteClipboard(BufferedInputSource& input)
{
    // SDL_GetClipboardText allocates the text; it is handed to the source and then released with
    // SDL_free.
    if (!SDL_HasClipboardText()) {
        return;
    }
    char* text = SDL_GetClipboardText();
    if (text) {
        input.TextPasted(text);
        SDL_free(text);
    }
}

// The modifiers of simulated keys, as the desktop would report them.
Uint16 g_simulatedModifiers = KMOD_NONE;

Uint16 ModifierOf(int keyCode)
{
    switch (keyCode) {
    case DIK_LCONTROL: return KMOD_LCTRL;
    case DIK_RCONTROL: return KMOD_RCTRL;
    case DIK_LSHIFT: return KMOD_LSHIFT;
    case DIK_RSHIFT: return KMOD_RSHIFT;
    case DIK_LMENU: return KMOD_LALT;
    case DIK_RMENU: return KMOD_RALT;
    default: return KMOD_NONE;
    }
}

// The US layout's symbol for letters; other keys need none in tests.
SDL_Keycode UsSymbol(SDL_Scancode scancode)
{
    // Relies on SDL's letter scancodes being consecutive: SDL_SCANCODE_C gives 'c'. This lets a
    // simulated Ctrl+V reach IsPaste with SDLK_v.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return SDL_Keycode('a' + (scancode - SDL_SCANCODE_A));
    }
    return SDLK_UNKNOWN;
}

}  // namespace

IInputSource& SystemInput() { return Desktop(); }

void FeedSdlInputEvent(const SDL_Event& event)
{
    BufferedInputSource& input = Desktop();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Caps Lock is read from every key event, repeats included, before repeats are dropped.
        input.SetCapsLockToggled((event.key.keysym.mod & KMOD_CAPS) != 0);
        // Auto-repeat is a message-queue notion; DirectInput's buffer only holds real transitions.
        if (event.key.repeat != 0) {
            return;
        }
        // The key code comes from the scancode, the key's position, while the paste check uses the
        // symbol of the layout.
        input.KeyChanged(DikFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN, event.key.timestamp);
        if (IsPaste(event.key)) {
            PasteClipboard(input);
        }
        return;
    case SDL_TEXTINPUT: input.TextTyped(event.text.text); return;
    case SDL_MOUSEMOTION: input.MouseMoved(event.motion.xrel, event.motion.yrel); return;
    case SDL_MOUSEWHEEL: {
        // Natural-scrolling desktops flip the sign; DirectInput reports the wheel's own direction.
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // Example: a flipped event with y = -1 becomes +1 notch and is then scaled by kWheelNotch.
        input.WheelTurned(notches * kWheelNotch);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Buttons without a MouseState byte arrive here as -1.
        input.ButtonChanged(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.FocusLost();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            // Caps Lock may have been toggled in another program meanwhile.
            input.SetCapsLockToggled((SDL_GetModState() & KMOD_CAPS) != 0);
        }
        return;
    default: return;
    }
}

// ---- synthetic events ----------------------------------------------------------------------

void SimulateKey(int keyCode, bool down, bool repeat, bool capsLockOn)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = TimeGetTime();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    // ScancodeFromDik is the inverse of the DikFromScancode lookup that FeedSdlInputEvent applies.
    e.key.keysym.scancode = SDL_Scancode(ScancodeFromDik(keyCode));
    e.key.keysym.sym = UsSymbol(e.key.keysym.scancode);
    if (down) {
        // Only Ctrl, Shift and Alt are tracked here; Caps Lock comes from the argument on each
        // call instead.
        g_simulatedModifiers |= ModifierOf(keyCode);
    } else {
        g_simulatedModifiers &= Uint16(~ModifierOf(keyCode));
    }
    e.key.keysym.mod = Uint16(g_simulatedModifiers | (capsLockOn ? KMOD_CAPS : KMOD_NONE));
    FeedSdlInputEvent(e);
}

void SimulateMouseMotion(int dx, int dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = TimeGetTime();
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    FeedSdlInputEvent(e);
}

void SimulateMouseWheel(int notches, bool flipped)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.timestamp = TimeGetTime();
    // A flipped wheel stores -notches together with the FLIPPED direction, and FeedSdlInputEvent
    // negates it back, so both paths report the same number of notches.
    e.wheel.y = flipped ? -notches : notches;
    e.wheel.preciseY = float(e.wheel.y);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    FeedSdlInputEvent(e);
}

void SimulateMouseButton(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = TimeGetTime();
    e.button.button = SdlButton(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    FeedSdlInputEvent(e);
}

void SimulateTextInput(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = TimeGetTime();
    // SDL_strlcpy cuts longer text to fit the event's fixed buffer and keeps it nul-terminated.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    FeedSdlInputEvent(e);
}

bool SimulateClipboardText(const char* text)
{
    // The clipboard needs the video subsystem, so it is started here when nothing has started it
    // yet.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    return SDL_SetClipboardText(text) == 0;
}

void SimulateFocusLoss()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = TimeGetTime();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The releases of keys held then go to another program.
    g_simulatedModifiers = KMOD_NONE;
    FeedSdlInputEvent(e);
}

}  // namespace platform
