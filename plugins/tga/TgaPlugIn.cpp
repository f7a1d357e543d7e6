// plugins/tga/TgaPlugIn.cpp: the Targa file format plug-in's entry point.
#include "plugins/tga/TgaCodec.h"

#include "plugins/common/FormatEntry.h"

TESSERA_FORMAT_PLUGIN_ENTRY(MakeTgaCodec);
