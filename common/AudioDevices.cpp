/*
 * Lists the audio capture devices through COM's system device enumerator. EnumAudioCaptureDevices
 * brackets the work with COM initialisation, Enumerate walks the monikers of the audio-input
 * category, and ReadDevice turns one moniker into a name pair. Interfaces are held in Released, so
 * early returns release them too.
 */
#include "common/AudioDevices.h"

#include "common/RunLog.h"

#include <ole2.h>
#include <strmif.h>

namespace {

// The system device enumerator, its interface, the audio-input category and the property bag.
const CLSID kSystemDeviceEnum = {0x62BE5D10, 0x60EB, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
const IID kCreateDevEnum = {0x29840822, 0x5B84, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
const GUID kAudioInputCategory = {0x33D9A762, 0x90C8, 0x11D0, {0xBD, 0x43, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
const IID kPropertyBag = {0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

// Releases one COM interface once: no copies.
template <typename T>
struct Released {
    T* p = nullptr;
    Released() = default;
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released() {
        if (p) p->Release();
    }
};

// Copies at most size - 1 characters and terminates the result; size must be at least 1. A null
// src gives an empty string.
void CopyCut(wchar_t* dest, size_t size, const wchar_t* src) {
    size_t n = 0;
    for (; src && src[n] && n + 1 < size; ++n) dest[n] = src[n];
    dest[n] = 0;
}

bool ReadDevice(IMoniker* moniker, AudioCaptureDevice& device) {
    Released<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, kPropertyBag, reinterpret_cast<void**>(&bag.p))))
        return false;
    VARIANT name;
    ::VariantInit(&name);
    // VariantInit above lets VariantClear run below even when Read fails. The name must be copied
    // before that call, because it frees the BSTR.
    bool ok = SUCCEEDED(bag.p->Read(L"FriendlyName", &name, nullptr)) && V_VT(&name) == VT_BSTR;
    if (ok) {
        CopyCut(device.name, 128, V_BSTR(&name));
        // The display name is optional: when it can't be had, the device still counts, with an
        // empty one.
        device.displayName[0] = 0;
        LPOLESTR display = nullptr;
        if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &display)) && display) {
            CopyCut(device.displayName, 256, display);
            ::CoTaskMemFree(display);
        }
    }
    ::VariantClear(&name);
    return ok;
}

HRESULT Enumerate(std::vector<AudioCaptureDevice>& devices) {
    Released<ICreateDevEnum> devEnum;
    HRESULT hr = ::CoCreateInstance(kSystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, kCreateDevEnum,
                                    reinterpret_cast<void**>(&devEnum.p));
    if (FAILED(hr)) {
        WriteRunLog("EnumAudioCaptureDevices: no device enumerator (0x%08lX)", hr);
        return hr;
    }
    Released<IEnumMoniker> monikers;
    hr = devEnum.p->CreateClassEnumerator(kAudioInputCategory, &monikers.p, 0);
    // For an empty category the call returns S_FALSE and no enumerator. That is a success code, so
    // testing with FAILED would go on to use a null pointer.
    if (hr != S_OK || !monikers.p) return hr;
    for (;;) {
        // Declared inside the loop so that a moniker is released before the next one is fetched
        // into a fresh null pointer.
        Released<IMoniker> moniker;
        if (monikers.p->Next(1, &moniker.p, nullptr) != S_OK || !moniker.p) break;
        AudioCaptureDevice device;
        // A device whose friendly name can't be read is skipped without changing hr, so S_OK may
        // come with an empty list.
        if (ReadDevice(moniker.p, device)) devices.push_back(device);
    }
    return hr;
}

}  // namespace

HRESULT EnumAudioCaptureDevices(std::vector<AudioCaptureDevice>& devices) {
    devices.clear();
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Fails, for example, when the thread already joined the multithreaded apartment. A failed
    // initialisation must not be balanced by CoUninitialize, hence the direct return.
    if (FAILED(hr)) return hr;
    // A function of its own so that its interface holders are destroyed before CoUninitialize
    // runs.
    hr = Enumerate(devices);
    ::CoUninitialize();
    return hr;
}

bool HasAudioInputDevice() {
    std::vector<AudioCaptureDevice> devices;
    // The result is ignored on purpose: the list is cleared first, so a failure reads as no
    // device.
    EnumAudioCaptureDevices(devices);
    return !devices.empty();
}
