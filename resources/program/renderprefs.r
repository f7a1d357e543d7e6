// The render features' preference page 'RFPn': which renderer renders by default and which
// components make shadows, reflections and refractions. Its title and texts, the page ('View'
// 9024, a `TRFeaturePrefsView` with the popups 'Rend', 'Shdw', 'Flec' and 'Frac', which it fills
// with the installed components), and the preference block that keeps the default renderer:
// its parameter map and its defaults. View coordinates are {v, h} in dialog units.

// 1: the page's name in the preferences; 2 to 5: the popups' labels; 6: the note below them.
resource 'STR#' 9033 {
    "Render Features"
    "Default renderer:"
    "Shadows:"
    "Reflections:"
    "Refractions:"
    "The default renderer is kept with the preferences. The shadow, reflection and refraction choices apply to new lights and objects until the program quits."
}

// The popups start with one placeholder; the page lists the components when it is made.
resource 'CMNU' 9024 {
    id 9024 title "Components"
    item "None" command 0
}

// The block: the default renderer's component id.
resource 'pMAP' 9024 {
    code 'Rend' 'long' long 0 pstring 32 "Default renderer"
}

// Its default: the ray tracer ('abRT').
resource 'prfs' 9024 { "Rend 1633833556\r\n" }

resource 'View' 9024 {
    version 1
    object "TRFeaturePrefsView" {
        ostype 'RFPn'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 190 320  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 9
        // Labels, right-aligned against their popups.
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 8  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 9033  short 2
            short 0
        }
        object "KPopupView" {
            ostype 'Rend'  boolean true  long 32767  short 0
            short 1  point32 12 124  point32 22 184  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 44 8  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 9033  short 3
            short 0
        }
        object "KPopupView" {
            ostype 'Shdw'  boolean true  long 32767  short 0
            short 1  point32 40 124  point32 22 184  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 72 8  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 9033  short 4
            short 0
        }
        object "KPopupView" {
            ostype 'Flec'  boolean true  long 32767  short 0
            short 1  point32 68 124  point32 22 184  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 100 8  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 9033  short 5
            short 0
        }
        object "KPopupView" {
            ostype 'Frac'  boolean true  long 32767  short 0
            short 1  point32 96 124  point32 22 184  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9024  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        // The note under the popups.
        object "KStaticText" {
            ostype 'note'  boolean true  long 32767  short 0
            short 1  point32 128 8  point32 56 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9033  short 6
            short 0
        }
    }
}
