#pragma once
// Input scripts: what an editor run with `--script FILE` is given instead of the desktop's
// keyboard and mouse. One command a line:
//
//     wait N                  N frames pass
//     click NAME              left press and release at the centre of the visible widget NAME
//     rclick NAME             the same with the right button
//     dclick NAME             a double click on NAME
//     choose NAME ITEM        a click on the entry ITEM (the rest of the line) of the list or
//                             combo box NAME; a closed combo box is clicked open first
//     move X Y                the pointer to back-buffer pixel X, Y
//     down left|right         a button pressed where the pointer is; up left|right releases it
//     key COMBO               keys pressed together and released: ctrl+s, delete, f11
//     hold COMBO N            keys kept down for N frames
//     type TEXT               the rest of the line, typed
//     answer open PATH | answer save PATH | answer confirm yes|no|cancel
//                             what the next file or question dialog answers
//     shot FILE.png           a picture of the frame as shown
//     quit                    closes the program as closing its window does
//
// Blank lines are allowed, and a word that begins with "#" starts a comment that runs to the end
// of the line, except in the text of `type`, which is typed as written. Paths (answer, shot) are
// the rest of the line and may hold blanks. Key names are those of ScriptKeyNames.h, in any case.
// Everything else a line can get wrong is found here, before the first frame; only whether a
// widget is there waits until its line is reached.

#include <string>
#include <vector>

#include "platform/Parsed.h"
#include "platform/UiServices.h"

struct TScriptCommand {
    enum class Kind {
        Wait,
        Click,
        RightClick,
        DoubleClick,
        Choose,
        Move,
        Down,
        Up,
        Key,
        Hold,
        Type,
        Answer,
        Shot,
        Quit
    };

    Kind kind = Kind::Wait;
    int line = 0;           // in the script, from 1, for messages about it
    int frames = 0;         // Wait, Hold
    int x = 0, y = 0;       // Move: back-buffer pixels
    int button = 0;         // Down, Up: 0 left, 1 right
    std::vector<int> keys;  // Key, Hold: DirectInput codes, pressed in this order, released in the other
    std::string text;       // the widget's name (clicks), the text (Type), the path (Answer, Shot)
    std::string item;       // Choose: the entry's text
    platform::DialogAnswer::Kind answerKind = platform::DialogAnswer::Kind::Open;
    platform::Answer answer = platform::Answer::Cancel;  // Answer confirm

    bool operator==(const TScriptCommand&) const = default;
};

struct TInputScript {
    std::vector<TScriptCommand> commands;
};

// The longest wait or hold: over four hours of frames, far past any scripted session, and small
// enough that frame counts never overflow.
constexpr int kMaxScriptFrames = 1000000;

// Reads a script; refused with "line N: reason" at the first line that is wrong.
Parsed<TInputScript> ReadInputScript(ByteSpan bytes);
