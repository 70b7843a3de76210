#pragma once
// The second saver shell, the one the shipped saver starts: the same shell with its own
// registry key, the dialog layout without the graphics controls, and monitors only as the
// system lists them (no stand-in entry when it lists none).

#include "saver/CSSWrapper.h"

class CSSWrapper_ORIN : public CSSWrapper {
public:
    CSSWrapper_ORIN(std::vector<std::string> arguments, const char* xscreensaverWindow);

protected:
    bool SingleDisplayFallback() const override { return false; }
};
