// plugins/gif/GifPlugIn.cpp: the GIF file format plug-in's entry point, which also assembles
// animated files.
#include "plugins/gif/GifCodec.h"

#include "plugins/common/FormatEntry.h"

TESSERA_ANIMATION_FORMAT_PLUGIN_ENTRY(MakeGifCodec);
