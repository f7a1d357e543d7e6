// plugins/bmp/BmpPlugIn.cpp: the BMP file format plug-in's entry point.
#include "plugins/bmp/BmpCodec.h"

#include "plugins/common/FormatEntry.h"

TESSERA_FORMAT_PLUGIN_ENTRY(MakeBmpCodec);
