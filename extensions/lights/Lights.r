// The resources of the "Lights" module: the description record ('COMP'), the class ('GUID':
// the main interface, then the class) and the parameter map ('pMAP') of each light and of the
// ambient, all under the component's resource id.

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
