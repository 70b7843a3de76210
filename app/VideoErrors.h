#pragma once
// The video device's error codes and the texts its error box shows.

#include "platform/gpu/D3D9Types.h"

constexpr HRESULT kErrorNoDirect3D = HRESULT(0x82000001u);
constexpr HRESULT kErrorNoCompatibleDevices = HRESULT(0x82000003u);
constexpr HRESULT kErrorNoWindowableDevices = HRESULT(0x82000004u);
constexpr HRESULT kErrorNoHardwareDevice = HRESULT(0x82000005u);
constexpr HRESULT kErrorHalNotCompatible = HRESULT(0x82000006u);
constexpr HRESULT kErrorNoWindowedHal = HRESULT(0x82000007u);
constexpr HRESULT kErrorNoDesktopHal = HRESULT(0x82000008u);
constexpr HRESULT kErrorNoHalThisMode = HRESULT(0x82000009u);
constexpr HRESULT kErrorNonZeroRefCount = HRESULT(0x8200000Au);
constexpr HRESULT kErrorMediaNotFound = HRESULT(0x8200000Bu);
constexpr HRESULT kErrorResetFailed = HRESULT(0x8200000Cu);

// The message for a code, with its line breaks; "Generic application error." for unknown codes.
const char* VideoErrorMessage(HRESULT code);
