// platform/win32/base/VideoEntryPoints.h - the entry points of the video libraries (AVIFile and
// DrawDib with their compressors), which the platform layer resolves by name when it loads the
// libraries at start-up (platform/win32/VideoLibraries.h) and through which the image module's
// movies read, write, draw and compress.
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
