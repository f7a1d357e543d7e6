// platform/win32/VideoLibraries.h - loading the video libraries at start-up: AVIFile and
// DrawDib with their compressors, or the Win32s thunk library for both. Main thread only.
#pragma once

#include "platform/winapi/VideoForWindows.h"

/// The entry points resolved by name when the libraries load (null while not loaded).
struct TVideoEntryPoints {
    // "AVIFIL32.DLL" (or the thunk library)
    AVIFILEINITPROC aviFileInit;
    AVIFILEEXITPROC aviFileExit;
    AVIFILERELEASEPROC aviFileRelease;
    AVISAVEOPTIONSFREEPROC aviSaveOptionsFree;
    AVISAVEOPTIONSPROC aviSaveOptions;
    AVIFILEINFOPROC aviFileInfo;
    AVIFILEOPENPROC aviFileOpen;
    AVISAVEVPROC aviSaveV;
    AVIFILEGETSTREAMPROC aviFileGetStream;
    AVISTREAMRELEASEPROC aviStreamRelease;
    AVISTREAMSTARTPROC aviStreamStart;
    AVISTREAMLENGTHPROC aviStreamLength;
    AVISTREAMTIMETOSAMPLEPROC aviStreamTimeToSample;
    AVISTREAMGETFRAMEPROC aviStreamGetFrame;
    AVISTREAMREADFORMATPROC aviStreamReadFormat;
    AVISTREAMINFOPROC aviStreamInfo;
    AVISTREAMGETFRAMEOPENPROC aviStreamGetFrameOpen;
    AVISTREAMSAMPLETOTIMEPROC aviStreamSampleToTime;
    AVIFILECREATESTREAMPROC aviFileCreateStream;
    AVISTREAMSETFORMATPROC aviStreamSetFormat;
    AVIMAKECOMPRESSEDSTREAMPROC aviMakeCompressedStream;
    AVISTREAMWRITEPROC aviStreamWrite;
    AVISTREAMREADPROC aviStreamRead;
    // "MSVFW32.DLL" (or the thunk library)
    DRAWDIBSETPALETTEPROC drawDibSetPalette;
    DRAWDIBOPENPROC drawDibOpen;
    DRAWDIBDRAWPROC drawDibDraw;
    ICOPENPROC icOpen;
    ICIMAGECOMPRESSPROC icImageCompress;
    ICCLOSEPROC icClose;
    ICSENDMESSAGEPROC icSendMessage;
};

/// Loads the libraries once: "VT32S32.DLL" for both roles under Win32s, else "AVIFIL32.DLL" and
/// "MSVFW32.DLL". With both present it resolves the entry points, calls "AVIFileInit" and sets
/// the loaded flag; a missing library leaves the flag clear.
void LoadVideoForWindows();
/// The loaded flag: the AVI features exist only while it is set.
bool IsVideoForWindowsLoaded();
/// Frees the thunk library once, or each of the two libraries; clears the entry points and the
/// loaded flag and lets a later `LoadVideoForWindows` load again.
void UnloadVideoForWindows();
/// The resolved entry points; tests may put functions of their own in their place.
TVideoEntryPoints& VideoEntryPoints();
