// The resources of the "RayTracer" module: the description record ('COMP'), the class ('GUID':
// the main interface, then the class) and the parameter map ('pMAP') of each component, all
// under the component's resource id.

// The ray tracer.
resource 'COMP' 300 {
    code 'rend' 'abRT'
    pstring 64 "Ray tracer"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Renders with rays: shadows, reflections, refraction and anti-aliasing."  // information
    long 1  // API level
}
resource 'GUID' 300 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3E1C7A60  short 0x8B0D 0x4F27  hex "9C615A2E4D8B7F20"
}
resource 'pMAP' 300 {
    code 'AAon' 'bool' long 1 pstring 32 "Anti-aliasing"
    code 'AAth' 'qfix' long 1 pstring 32 "Anti-aliasing threshold"
    code 'AAdp' 'long' long 1 pstring 32 "Anti-aliasing depth"
    code 'RDep' 'long' long 1 pstring 32 "Ray depth"
    code 'SHDW' 'bool' long 1 pstring 32 "Shadows"
    code 'ZOOM' 'qfix' long 0 pstring 32 "Zoom"
    code 'OVER' 'long' long 0 pstring 32 "Preview"
}

// The shadow feature: hard shadows, one ray per light.
resource 'COMP' 301 {
    code 'shdF' 'RayT'
    pstring 64 "Ray-traced shadows"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Hard shadows traced towards each light."  // information
    long 1  // API level
}
resource 'GUID' 301 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3E1C7A60  short 0x8B0D 0x4F27  hex "9C615A2E4D8B7F21"
}

// The reflection feature: mirror reflections.
resource 'COMP' 302 {
    code 'fleF' 'RayT'
    pstring 64 "Ray-traced reflections"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Mirror reflections traced from the surface."  // information
    long 1  // API level
}
resource 'GUID' 302 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3E1C7A60  short 0x8B0D 0x4F27  hex "9C615A2E4D8B7F22"
}

// The refraction feature: light bent by the index of refraction of the object's inside.
resource 'COMP' 303 {
    code 'fraF' 'RayT'
    pstring 64 "Ray-traced refraction"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Light through transparent objects, bent by their index of refraction."  // information
    long 1  // API level
}
resource 'GUID' 303 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3E1C7A60  short 0x8B0D 0x4F27  hex "9C615A2E4D8B7F23"
}
resource 'pMAP' 303 {
    code 'IOR ' 'qfix' long 1 pstring 32 "Index of refraction"
}

// The plain-colour background.
resource 'COMP' 304 {
    code 'back' 'colo'
    pstring 64 "Colour"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "One colour wherever nothing is hit."  // information
    long 1  // API level
}
resource 'GUID' 304 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3E1C7A60  short 0x8B0D 0x4F27  hex "9C615A2E4D8B7F24"
}
resource 'pMAP' 304 {
    code 'colo' 'colo' long 1 pstring 32 "Colour"
}
