// The resources of the "Cameras" module: the description record ('COMP'), the class ('GUID':
// the main interface, then the class) and the parameter map ('pMAP') of each camera, all under
// the camera's resource id.

// The conical (perspective) camera.
resource 'COMP' 300 {
    code 'came' 'coni'
    pstring 64 "Conical"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "A perspective camera: a lens of a chosen focal length."  // information
    long 1  // API level
}
resource 'GUID' 300 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x5BBA1165  short 0x18F0 0x48BC  hex "91F24B5AFFE77231"
}
resource 'pMAP' 300 {
    code 'foca' 'long' long 0 pstring 32 "Lens"
    code 'zoom' 'qfix' long 1 pstring 32 "Focal length"
}

// The parallel camera: isometric and other orthographic views.
resource 'COMP' 301 {
    code 'came' 'iso '
    pstring 64 "Parallel"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "An orthographic camera: parallel rays, a fixed scale."  // information
    long 1  // API level
}
resource 'GUID' 301 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0xAA9B4378  short 0xEC5A 0x4027  hex "B64C35B0022E0742"
}
resource 'pMAP' 301 {
    code 'zoom' 'qfix' long 1 pstring 32 "Zoom"
}
