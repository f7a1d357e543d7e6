// The resources of the "ZBuffer" module: the description record ('COMP'), the class ('GUID': the
// main interface, then the class) and the parameter map ('pMAP') of the renderer, and the names
// of the interactive presets ('IROp').

resource 'COMP' 400 {
    code 'rend' 'zbuf'
    pstring 64 "Z-buffer"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Draws the 3D windows: wireframe, flat and smooth shading with a depth buffer."  // information
    long 1  // API level
}
resource 'GUID' 400 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x5A1E0B30  short 0x6C2D 0x4E11  hex "9F3A7B2C1D0E9F01"
}
resource 'pMAP' 400 {
    code 'RAST' 'shrt' long 0 pstring 32 "Raster step"
    code 'FLAT' 'qfix' long 0 pstring 32 "Detail"
    code 'DRLC' 'shrt' long 0 pstring 32 "Light cones shown"
    code 'TxtM' 'shrt' long 0 pstring 32 "Textures"
    code 'DLit' 'shrt' long 0 pstring 32 "Head light"
    code 'SLit' 'shrt' long 0 pstring 32 "Scene lights"
    code 'LCnC' 'shrt' long 0 pstring 32 "Light cone colour"
    code 'GdiL' 'shrt' long 0 pstring 32 "Platform lines"
    code 'ZKSH' 'bool' long 0 pstring 32 "Shadows"
    code 'FLit' 'shrt' long 0 pstring 32 "Fast lights"
    code 'ZOOM' 'qfix' long 0 pstring 32 "Zoom"
}

// The interactive presets: preset n renders mode 4 with the raster step n.
resource 'IROp' 1000 {
    pstring "Every pixel"
    pstring "Every 2nd pixel"
    pstring "Every 3rd pixel"
    byte 0
}
