// The resources of the module "Primitives", exported as its resource image: for each component
// its description ('COMP'), its interface and class ids ('GUID') and, for the solids, the map of
// its sizes ('pMAP': key, type, flags (1: animatable), name in 32 bytes).
//
// 'COMP': family, id, name (64 bytes), second name (64; "Hidden" keeps the icons out of the
// choosers), flags, version (32), description (256), API level.

resource 'COMP' 300 {
    code 'prim' 'sp  '
    pstring 64 "Sphere"
    pstring 64 ""
    long 0
    pstring 32 "1.0"
    pstring 256 "A sphere of radius 1 around the origin"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C001}.
resource 'GUID' 300 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C001"
}
resource 'pMAP' 300 {
    code 'radi' 'qfix'  long 1
    pstring 32 "Radius"
}

resource 'COMP' 301 {
    code 'prim' 'cube'
    pstring 64 "Cube"
    pstring 64 ""
    long 0
    pstring 32 "1.0"
    pstring 256 "A box with edges of 2 along the axes"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C002}.
resource 'GUID' 301 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C002"
}
resource 'pMAP' 301 {
    code 'size' 'qfv3'  long 1
    pstring 32 "Size"
}

resource 'COMP' 302 {
    code 'prim' 'cyli'
    pstring 64 "Cylinder"
    pstring 64 ""
    long 0
    pstring 32 "1.0"
    pstring 256 "A cylinder of radius 1 and height 2 around the z axis"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C003}.
resource 'GUID' 302 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C003"
}
resource 'pMAP' 302 {
    code 'radi' 'qfix'  long 1
    pstring 32 "Radius"
    code 'heig' 'qfix'  long 1
    pstring 32 "Height"
}

resource 'COMP' 303 {
    code 'prim' 'cone'
    pstring 64 "Cone"
    pstring 64 ""
    long 0
    pstring 32 "1.0"
    pstring 256 "A cone of radius 1 and height 2, apex up"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C004}.
resource 'GUID' 303 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C004"
}
resource 'pMAP' 303 {
    code 'radi' 'qfix'  long 1
    pstring 32 "Radius"
    code 'heig' 'qfix'  long 1
    pstring 32 "Height"
}

resource 'COMP' 304 {
    code 'prim' 'plan'
    pstring 64 "Plane"
    pstring 64 ""
    long 0
    pstring 32 "1.0"
    pstring 256 "A square of side 2 in the z = 0 plane, facing up"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C005}.
resource 'GUID' 304 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C005"
}
resource 'pMAP' 304 {
    code 'size' 'qfv2'  long 1
    pstring 32 "Size"
}

resource 'COMP' 305 {
    code 'prim' 'bulb'
    pstring 64 "Light bulb"
    pstring 64 "Hidden"
    long 0
    pstring 32 "1.0"
    pstring 256 "The icon of lights in the scene window"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C006}.
resource 'GUID' 305 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C006"
}

resource 'COMP' 306 {
    code 'prim' 'came'
    pstring 64 "Camera"
    pstring 64 "Hidden"
    long 0
    pstring 32 "1.0"
    pstring 256 "The icon of cameras in the scene window"
    long 1
}
// The primitive interface, then the class {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C007}.
resource 'GUID' 306 {
    long 0xAB40E1C0  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x7D3C2A10  short 0x5B4E 0x4F61  hex "A2C83E9D0B71C007"
}
