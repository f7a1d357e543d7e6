// The resources of the "Animation" module: for each component its description record ('COMP')
// and its class ('GUID': the interface the registry asks for, then the class), under the
// component's resource id. The engine is 300, the time manager 301, the tweeners 310..313.

resource 'COMP' 300 {
    code 'anim' 'ver1'
    pstring 64 "Key Frames"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Keeps the key frames of animated values and blends between them."  // information
    long 1  // API level
}
resource 'GUID' 300 {
    long 0xE633BCDD  short 0x9C08 0x4B01  hex "847C52B648885FC5"
    long 0x2F61C153  short 0x9C2F 0x43D9  hex "B9569BD376B44E61"
}

resource 'COMP' 301 {
    code 'TMgr' 'ver1'
    pstring 64 "Time Manager"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Keeps the current time of a scene and whether changes record keys."  // information
    long 1  // API level
}
resource 'GUID' 301 {
    long 0xD4131D63  short 0xBE54 0x4279  hex "A9E1D3135653748E"
    long 0xBE1B2201  short 0x0C2D 0x4C2F  hex "837ECB4EA1578D6E"
}

resource 'COMP' 310 {
    code 'twee' 'line'
    pstring 64 "Linear"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Moves at an even pace from one key to the next."  // information
    long 1  // API level
}
resource 'GUID' 310 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x3B6EE40F  short 0x7851 0x40D5  hex "83D27DFDB5963912"
}

resource 'COMP' 311 {
    code 'twee' 'hold'
    pstring 64 "Hold"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Keeps the key's value until the next key."  // information
    long 1  // API level
}
resource 'GUID' 311 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0xDB9265D8  short 0x683A 0x4C21  hex "846A72B04537CDF9"
}

resource 'COMP' 312 {
    code 'twee' 'ease'
    pstring 64 "Ease In and Out"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Starts slowly, speeds up and slows down before the next key."  // information
    long 1  // API level
}
resource 'GUID' 312 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x8EF82087  short 0xB22A 0x4037  hex "907E31D362B05F90"
}

resource 'COMP' 313 {
    code 'twee' 'smoo'
    pstring 64 "Smooth"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "A smooth curve through the neighbouring keys."  // information
    long 1  // API level
}
resource 'GUID' 313 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x31F285C9  short 0xDBC2 0x4C5D  hex "B509A985EB78BF50"
}
