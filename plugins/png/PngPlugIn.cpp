// plugins/png/PngPlugIn.cpp: the PNG file format plug-in's entry point.
#include "plugins/png/PngCodec.h"

#include "plugins/common/FormatEntry.h"

TESSERA_FORMAT_PLUGIN_ENTRY(MakePngCodec);
