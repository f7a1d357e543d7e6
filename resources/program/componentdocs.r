// The component documents: the library file types they are saved as ('FTYP' 18000, which the
// browser adds to the file-type table), their window
// (13000: a document window whose title's marked range takes the document's name, holding the
// host 'HOST' that the chooser goes into), the single chooser 'SCCH' of a deformer or link
// document (13001), the list chooser of a filter or behaviour document (2619), and the preview
// pictures of lists: 18108 any family, 18109 behaviours, 18110 post-render filters (64 x 64,
// 8-bit pictures over the standard colour table). View coordinates are {v, h}.

resource 'FTYP' 18000 {
    type 'VTDF' "Deformer" ext 'VDF '
    type 'VTLK' "Link" ext 'VLK '
    type 'VTPF' "Post-render filters" ext 'VPF '
    type 'VTBH' "Behaviors" ext 'VBH '
    // What the browser scans and writes: scene files of versions 3, 4 and 5, and its own library
    // files of components.
    type 'VT3F' "Scene, version 3" ext 'TS3 '
    type 'VT4F' "Scene, version 4" ext 'TS4 '
    type 'VTSF' "Scene" ext 'TSC '
    type 'VTBW' "Library item" ext 'TBW '
}

resource 'STR#' 13000 {
    "<<<Component>>>"
}

resource 'View' 13000 {
    version 1
    object "TComponentDocWindow" {
        // handler: id, enabled, idle frequency, behaviours
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 60 80  point32 320 380  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, close box, resizable, freed on close, kept
        // on screen, activated when shown; title 'STR#' 13000/1
        short 8  ostype '    '  byte 0xD0  byte 0x42  short 13000  short 1
        short 1
        // The host follows the window's size; the document puts its chooser into it.
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 320 380  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// A deformer or link: one chooser section, its popup after the title.
resource 'View' 13001 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 320 380  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleComponentChooser" {
            ostype 'SCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 372  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// Filters or behaviours: the list chooser with its list 'LIST'.
resource 'View' 2619 {
    version 1
    object "TMultipleComponentChooser" {
        ostype 'MCCH'  boolean true  long 32767  short 0
        short 1  point32 4 4  point32 312 372  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TComponentListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 312 372  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

resource 'PICT' 18108 { file "componentdocs-item.pict" }
resource 'PICT' 18109 { file "componentdocs-behaviors.pict" }
resource 'PICT' 18110 { file "componentdocs-filters.pict" }
