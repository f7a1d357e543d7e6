// The resources of the "Lights" module: the description record ('COMP'), the class ('GUID':
// the main interface, then the class) and the parameter map ('pMAP') of each light and of the
// ambient, and the spot light's parameter view ('View', with its texts in 'STR#'), all under the
// component's resource id.

// The spot light: a cone with a soft edge.
resource 'COMP' 300 {
    code 'lite' 'spot'
    pstring 64 "Spot"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "A cone of light with a soft edge, fading with distance."  // information
    long 1  // API level
}
resource 'GUID' 300 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x4C7A3B85  short 0xA162 0x4111  hex "B16A0CB5142E55BA"
}
resource 'pMAP' 300 {
    code 'colo' 'colo' long 1 pstring 32 "Colour"
    code 'brit' 'qfix' long 1 pstring 32 "Brightness"
    code 'shad' 'qfix' long 1 pstring 32 "Shadows"
    code 'angl' 'qfix' long 1 pstring 32 "Cone angle"
    code 'fall' 'qfix' long 1 pstring 32 "Soft edge"
    code 'fdst' 'qfix' long 1 pstring 32 "Fall-off distance"
}

// The spot light's parameter view: the cone drawn by the host's spot views ("VISU", the
// program's picture of the angles) beside the colour and the sliders of brightness (0 to 5), cone
// angle (0 to 90 degrees) and soft edge (0 to 1), whose changes redraw the cone.
resource 'STR#' 300 {
    "Colour:"
    "Brightness:"
    "Cone angle:"
    "Soft edge:"
}

resource 'View' 300 {
    version 1
    object "TSpotComponentView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 320  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 9
        object "TSpotVisuView" {
            ostype 'VISU'  boolean true  long 32767  short 0
            short 1  point32 4 194  point32 90 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 8 4  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 300  short 1
            short 0
        }
        object "TColorButton" {
            ostype 'colo'  boolean true  long 32767  short 0
            short 1  point32 6 80  point32 14 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1601  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 32 4  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 300  short 2
            short 0
        }
        object "TSlider" {
            ostype 'brit'  boolean true  long 32767  short 0
            short 1  point32 29 80  point32 20 108  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 327680
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 56 4  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 300  short 3
            short 0
        }
        object "TSlider" {
            ostype 'angl'  boolean true  long 32767  short 0
            short 1  point32 53 80  point32 20 108  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 5898240
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 80 4  point32 14 74  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 300  short 4
            short 0
        }
        object "TSlider" {
            ostype 'fall'  boolean true  long 32767  short 0
            short 1  point32 77 80  point32 20 108  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 65536
            short 0
        }
    }
}

// The distant light: parallel light from one direction.
resource 'COMP' 301 {
    code 'lite' 'dist'
    pstring 64 "Distant"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Parallel light from one direction, like the sun."  // information
    long 1  // API level
}
resource 'GUID' 301 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0xEA28999F  short 0x0FCA 0x470F  hex "B6B15A6089EB7E06"
}
resource 'pMAP' 301 {
    code 'dire' 'dire' long 1 pstring 32 "Direction"
    code 'brit' 'qfix' long 1 pstring 32 "Brightness"
    code 'shad' 'qfix' long 1 pstring 32 "Shadows"
    code 'colo' 'colo' long 1 pstring 32 "Colour"
}

// The point light: light in every direction from one point.
resource 'COMP' 302 {
    code 'lite' 'poin'
    pstring 64 "Point"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Light in every direction from one point, fading with distance."  // information
    long 1  // API level
}
resource 'GUID' 302 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3C9AAA78  short 0x5DB1 0x4910  hex "BAF5134E56B9CB6F"
}
resource 'pMAP' 302 {
    code 'colo' 'colo' long 1 pstring 32 "Colour"
    code 'brit' 'qfix' long 1 pstring 32 "Brightness"
    code 'shad' 'qfix' long 1 pstring 32 "Shadows"
    code 'fdst' 'qfix' long 1 pstring 32 "Fall-off distance"
}

// The ambient light: one colour at one brightness everywhere.
resource 'COMP' 303 {
    code 'ambi' 'cobr'
    pstring 64 "Colour and brightness"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Ambient light of one colour and brightness everywhere."  // information
    long 1  // API level
}
resource 'GUID' 303 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7765A809  short 0x1E2D 0x456E  hex "9F476A991731FA67"
}
resource 'pMAP' 303 {
    code 'colo' 'colo' long 1 pstring 32 "Colour"
    code 'brig' 'qfix' long 1 pstring 32 "Brightness"
}
