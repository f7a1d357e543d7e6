// Seed of resource_file_fuzz: a module's description file, which also holds what the host reads
// from its own resource file (version record, API levels, component lists). A COM component
// with its class ids and a full parameter map, and a code component with private data and a
// short parameter map.
resource 'vers' 1 { long 0x01008000 short 0 pstring "1.0" }
resource 'APIV' 1000 { long 1 }
resource 'APIL' 1000 { long 3  code 'lite' long 1  code 'came' long 0  code 'rend' long 2 }
resource 'reqX' 1000 { component 'rend' 'zbuf' 1  component 'lite' 'spot' 0 }
resource 'repX' 1000 { component 'came' 'old ' 0 }
resource 'COMP' 300 {
    code 'lite' 'spot'
    pstring 64 "Spot"  pstring 64 ""  long 0  pstring 32 "1.0"
    pstring 256 "A cone of light."  long 1
}
resource 'GUID' 300 {
    long 0x1F2E3D4C  short 0x5B6A 0x7988  hex "0011223344556677"
    long 0x8899AABB  short 0xCCDD 0xEEFF  hex "0123456789ABCDEF"
}
resource 'pMAP' 300 {
    code 'colo' 'colo' long 1 pstring 32 "Colour"
    code 'brit' 'qfix' long 1 pstring 32 "@Mac@WBrightness@"
    code 'name' 'c255' long 2 pstring 32 "Name"
}
resource 'Comp' 301 {
    code 'came' 'pers'
    pstring 64 "Perspective"  pstring 64 "Hidden"  long 1  pstring 32 "2.0"
    pstring 256 "A camera."  long 0
}
resource 'Cmpp' 301 { hex "0001020304050607" }
resource 'PMAP' 301 { code 'fovy' 'qfix'  code 'rota' 'ROTA'  code 'list' 'str#' }
