// plugins/tiff/TiffPlugIn.cpp: the TIFF file format plug-in's entry point.
#include "plugins/tiff/TiffCodec.h"

#include "plugins/common/FormatEntry.h"

TESSERA_FORMAT_PLUGIN_ENTRY(MakeTiffCodec);
