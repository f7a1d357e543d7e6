// platform/win32/VideoLibraries.cpp - loading the video libraries and resolving their entry
// points by name.
#include "platform/win32/VideoLibraries.h"

#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/WinApi.h"

namespace {

// One record holds the handles, flags and entry points, so that unloading can reset them together
// by assigning a fresh one. `loadedOnce` marks an attempt and `loaded` its full success: with one
// library missing the first is true and the second stays false.
struct TVideoLibraries {
    HMODULE aviFile = nullptr;
    HMODULE drawDib = nullptr;
    bool loaded = false;
    bool loadedOnce = false;
    TVideoEntryPoints entries{};
};

TVideoLibraries gVideo;

template <class Proc>
void Resolve(HMODULE module, const char* name, Proc& proc) {
    // `GetProcAddress` answers null for a name the module does not export, and that null is stored
    // without any error: an entry has to be tested before it is called. `Proc` is deduced from the
    // field, so the cast follows the field's declared type.
    proc = reinterpret_cast<Proc>(GetProcAddress(module, name));
}

// Under Win32s `a` and `d` are the same module.
void ResolveEntryPoints(TVideoEntryPoints& e, HMODULE a, HMODULE d) {
    Resolve(a, "AVIFileInit", e.aviFileInit);
    Resolve(a, "AVIFileExit", e.aviFileExit);
    Resolve(a, "AVIFileRelease", e.aviFileRelease);
    Resolve(a, "AVISaveOptionsFree", e.aviSaveOptionsFree);
    Resolve(a, "AVISaveOptions", e.aviSaveOptions);
    Resolve(a, "AVIFileInfoA", e.aviFileInfo);
    Resolve(a, "AVIFileOpenA", e.aviFileOpen);
    Resolve(a, "AVISaveVA", e.aviSaveV);
    Resolve(a, "AVIFileGetStream", e.aviFileGetStream);
    Resolve(a, "AVIStreamRelease", e.aviStreamRelease);
    Resolve(a, "AVIStreamStart", e.aviStreamStart);
    Resolve(a, "AVIStreamLength", e.aviStreamLength);
    Resolve(a, "AVIStreamTimeToSample", e.aviStreamTimeToSample);
    Resolve(a, "AVIStreamGetFrame", e.aviStreamGetFrame);
    Resolve(a, "AVIStreamReadFormat", e.aviStreamReadFormat);
    Resolve(a, "AVIStreamInfoA", e.aviStreamInfo);
    Resolve(a, "AVIStreamGetFrameOpen", e.aviStreamGetFrameOpen);
    Resolve(a, "AVIStreamSampleToTime", e.aviStreamSampleToTime);
    Resolve(a, "AVIFileCreateStreamA", e.aviFileCreateStream);
    Resolve(a, "AVIStreamSetFormat", e.aviStreamSetFormat);
    Resolve(a, "AVIMakeCompressedStream", e.aviMakeCompressedStream);
    Resolve(a, "AVIStreamWrite", e.aviStreamWrite);
    Resolve(a, "AVIStreamRead", e.aviStreamRead);
    Resolve(d, "DrawDibSetPalette", e.drawDibSetPalette);
    Resolve(d, "DrawDibOpen", e.drawDibOpen);
    Resolve(d, "DrawDibDraw", e.drawDibDraw);
    Resolve(d, "ICOpen", e.icOpen);
    Resolve(d, "ICImageCompress", e.icImageCompress);
    Resolve(d, "ICClose", e.icClose);
    Resolve(d, "ICSendMessage", e.icSendMessage);
}

} // namespace

void LoadVideoForWindows() {
    if (gVideo.loadedOnce) return;
    // Set before the libraries are tried, so a failed attempt is not repeated by later calls;
    // `UnloadVideoForWindows` clears it.
    gVideo.loadedOnce = true;
    if (IsWin32s()) {
        gVideo.aviFile = gVideo.drawDib = LoadLibrary("VT32S32.DLL");
    } else {
        gVideo.aviFile = LoadLibrary("AVIFIL32.DLL");
        gVideo.drawDib = LoadLibrary("MSVFW32.DLL");
    }
    // A library that was found keeps its handle here, and `UnloadVideoForWindows` frees it
    // although `loaded` was never set.
    if (!gVideo.aviFile || !gVideo.drawDib) return;
    ResolveEntryPoints(gVideo.entries, gVideo.aviFile, gVideo.drawDib);
    // AVIFile has to be initialised before its other functions are used.
    if (gVideo.entries.aviFileInit) gVideo.entries.aviFileInit();
    gVideo.loaded = true;
}

bool IsVideoForWindowsLoaded() {
    return gVideo.loaded;
}

void UnloadVideoForWindows() {
    // Equal handles come from the single `LoadLibrary` call of the Win32s branch, which took one
    // reference, so only one may be given back.
    if (gVideo.aviFile && gVideo.aviFile == gVideo.drawDib) {
        FreeLibrary(gVideo.aviFile);
    } else {
        if (gVideo.aviFile) FreeLibrary(gVideo.aviFile);
        if (gVideo.drawDib) FreeLibrary(gVideo.drawDib);
    }
    // The old entry points would lead into unloaded code, so they go back to null together with
    // the handles and both flags.
    gVideo = TVideoLibraries{};
}

// The reference stays valid across unloading and loading, because the record is static; only the
// pointers in it change.
TVideoEntryPoints& VideoEntryPoints() {
    return gVideo.entries;
}
