/*
 * Builds the Orin shell by passing its variant to the shared shell.
 */
#include "saver/CSSWrapper_ORIN.h"

CSSWrapper_ORIN::CSSWrapper_ORIN(std::vector<std::string> arguments, const char* xscreensaverWindow)
    : CSSWrapper(SaverVariant::Orin, std::move(arguments), xscreensaverWindow)
{
}
