// plugins/jpeg/JpegPlugIn.cpp: the JPEG file format plug-in's entry point.
#include "plugins/jpeg/JpegCodec.h"

#include "plugins/common/FormatEntry.h"

TESSERA_FORMAT_PLUGIN_ENTRY(MakeJpegCodec);
