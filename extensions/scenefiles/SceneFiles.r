// The resources of the "SceneFiles" module: for each component its description record ('COMP'),
// its class ('GUID': the main interface, then the class) and its private data ('Cmpp': family,
// id, flags, a creator code, then a file-type list of one entry in 'FTYP' layout), all under the
// component's resource id. Importers are 300..303, exporters 310..312. Every component is the
// preferred one for its type (flag bit 0) and has no export options (bit 1 clear).
//
// The names order the lists: sorted by name, each preferred entry then goes to the front, so the
// current format ends up first (the save dialog's default type).

resource 'COMP' 300 {
    code '3Din' 'vtl '
    pstring 64 "Scene"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Reads scene files of type .tsc."  // information
    long 1  // API level
}
resource 'GUID' 300 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x255A12FC  short 0x703D 0x404E  hex "9E9B7B4CF120ECF9"
}
resource 'Cmpp' 300 {
    code '3Din' 'vtl ' long 1 code 'VT3A'
    short 1 code 'vtl ' cstring "Tessera Scene" short 0 short 1 code 'TSC '
}

resource 'COMP' 301 {
    code '3Din' 'vtl4'
    pstring 64 "Older Scene, Version 4"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Reads scene files of type .ts4."  // information
    long 1  // API level
}
resource 'GUID' 301 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x63BB5F0A  short 0x0BB7 0x4AB0  hex "960E3FB62BD21D78"
}
resource 'Cmpp' 301 {
    code '3Din' 'vtl4' long 1 code 'VT3A'
    short 1 code 'vtl4' cstring "Tessera Scene, Version 4" short 0 short 1 code 'TS4 '
}

resource 'COMP' 302 {
    code '3Din' 'vtl3'
    pstring 64 "Older Scene, Version 3"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Reads scene files of type .ts3."  // information
    long 1  // API level
}
resource 'GUID' 302 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x8B7911DC  short 0x2A39 0x4223  hex "96A81326FBD55FBB"
}
resource 'Cmpp' 302 {
    code '3Din' 'vtl3' long 1 code 'VT3A'
    short 1 code 'vtl3' cstring "Tessera Scene, Version 3" short 0 short 1 code 'TS3 '
}

resource 'COMP' 303 {
    code '3Din' 'vts '
    pstring 64 "Alternate Scene File"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Reads scene files of type .tss."  // information
    long 1  // API level
}
resource 'GUID' 303 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x601746FC  short 0x46F3 0x4B7A  hex "8473C6D822777107"
}
resource 'Cmpp' 303 {
    code '3Din' 'vts ' long 1 code 'VT3A'
    short 1 code 'vts ' cstring "Tessera Scene (TSS)" short 0 short 1 code 'TSS '
}

resource 'COMP' 310 {
    code '3Dou' 'vtl '
    pstring 64 "Scene"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Writes scene files of type .tsc (format version 5)."  // information
    long 1  // API level
}
resource 'GUID' 310 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0x104FDB0B  short 0x388E 0x4769  hex "9A1FC47B101D0456"
}
resource 'Cmpp' 310 {
    code '3Dou' 'vtl ' long 1 code 'VT3A'
    short 1 code 'vtl ' cstring "Tessera Scene" short 0 short 1 code 'TSC '
}

resource 'COMP' 311 {
    code '3Dou' 'vtl4'
    pstring 64 "Older Scene, Version 4"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Writes scene files of type .ts4 (format version 4)."  // information
    long 1  // API level
}
resource 'GUID' 311 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0xC9638882  short 0x621B 0x4440  hex "A4C8C0B14D2EB543"
}
resource 'Cmpp' 311 {
    code '3Dou' 'vtl4' long 1 code 'VT3A'
    short 1 code 'vtl4' cstring "Tessera Scene, Version 4" short 0 short 1 code 'TS4 '
}

resource 'COMP' 312 {
    code '3Dou' 'vtl3'
    pstring 64 "Older Scene, Version 3"  // name
    pstring 64 ""  // second name
    long 0  // flags
    pstring 32 "1.0"  // version
    pstring 256 "Writes scene files of type .ts3 (format version 3)."  // information
    long 1  // API level
}
resource 'GUID' 312 {
    long 0xB295B680  short 0x3A02 0x101C  hex "885F04021C007002"
    long 0xDFDE329E  short 0x6D7C 0x4790  hex "9B301E000DC22B13"
}
resource 'Cmpp' 312 {
    code '3Dou' 'vtl3' long 1 code 'VT3A'
    short 1 code 'vtl3' cstring "Tessera Scene, Version 3" short 0 short 1 code 'TS3 '
}
