/*
 * Turns a video error code into the text its error box shows, line breaks included. The
 * application's own codes and the two standard out-of-memory results each have their own text, and
 * any other code gets the generic one.
 */
#include "app/VideoErrors.h"

const char* VideoErrorMessage(HRESULT code)
{
    // The cases compare exact values, so a success code, or any error not listed here, falls
    // through to the default text.
    switch (code) {
    // The embedded \n breaks wrap each text into lines of about forty characters, so the box shows
    // them as several short lines.
    case kErrorNoDirect3D:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
               "DirectX is correctly installed on your\nsystem.";
    case kErrorNoCompatibleDevices: return "Could not find any compatible Direct3D\ndevices.";
    case kErrorNoWindowableDevices:
        return "This program cannot run in a desktop\nwindow with the current display settings.\n"
               "Please change your desktop settings to a\n16- or 32-bit display mode and re-run this\nprogram.";
    case kErrorNoHardwareDevice: return "No hardware-accelerated Direct3D devices\nwere found.";
    case kErrorHalNotCompatible:
        return "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
    case kErrorNoWindowedHal: return "Your Direct3D hardware accelerator cannot\nrender into a window.";
    case kErrorNoDesktopHal:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
               "desktop display settings.";
    case kErrorNoHalThisMode:
        return "This program requires functionality that is\nnot available on your Direct3D hardware\n"
               "accelerator with the current desktop display\nsettings.";
    case kErrorNonZeroRefCount:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up.";
    case kErrorMediaNotFound: return "Could not load required media.";
    case kErrorResetFailed: return "Could not reset the Direct3D device.";
    case E_OUTOFMEMORY: return "Not enough memory.";
    case D3DERR_OUTOFVIDEOMEMORY: return "Not enough video memory.";
    // Because this is the default, unknown codes still produce a readable message and never a null
    // pointer.
    default: return "Generic application error.";
    }
}
