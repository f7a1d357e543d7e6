// Two components of the parameter test class (ParamTestComponent.cpp) that describe their views
// as text. 'xpvw' (430): a description whose controls carry the keys of its seven parameters;
// 'vue ' (431): a description that does not begin with "View".

resource 'COMP' 430 {
    code 'tfam' 'xpvw'
    cstring "Described view"  cstring ""  cstring "1.0"  cstring "Parameters in a view description"
    hex "05 00 00 00"
}
resource 'GUID' 430 {
    hex "A3 A2 A1 A0  B1 B0  C1 C0  D0 D1 D2 D3 D4 D5 D6 D7"
    hex "80 B6 95 B2  02 3A  1C 10  88 5F 04 02 1C 00 70 02"
}
// 'rad ' 'long' number field, 'name' 'c255' text field, 'dist' 'qfix' fixed number field,
// 'levl' 'long' slider, 'smoo' 'bool' check box, 'mode' 'long' popup, 'colr' 'colo' colour.
resource 'PMAP' 430 {
    hex "07 00"
    code 'rad ' 'long'  hex "00 00 00 00"  cstring "Radius"    hex "00 00 00 00  64 00 00 00"
    code 'name' 'c255'  hex "00 00 00 00"  cstring "Name"      hex "00 00 00 00  00 00 00 00"
    code 'dist' 'qfix'  hex "00 00 00 00"  cstring "Distance"  hex "00 00 00 00  00 00 00 00"
    code 'levl' 'long'  hex "00 00 00 00"  cstring "Level"     hex "00 00 00 00  64 00 00 00"
    code 'smoo' 'bool'  hex "00 00 00 00"  cstring "Smooth"    hex "00 00 00 00  00 00 00 00"
    code 'mode' 'long'  hex "00 00 00 00"  cstring "Mode"      hex "00 00 00 00  00 00 00 00"
    code 'colr' 'colo'  hex "00 00 00 00  " cstring "Colour"   hex "00 00 00 00  00 00 00 00"
}
resource 'XPVW' 430 {
    text "View {\r\n"
    text " SizX 280 SizY 176\r\n"
    text " Stat { Capt \"Radius\" PosX 8 PosY 12 SizX 80 SizY 14 }\r\n"
    text " NEdi { VwId rad PosX 96 PosY 8 SizX 60 SizY 20 MinV 0 MaxV 100 }\r\n"
    text " Stat { Capt \"Name\" PosX 8 PosY 38 SizX 80 SizY 14 }\r\n"
    text " Edit { VwId name PosX 96 PosY 34 SizX 170 SizY 20 MaxC 40 }\r\n"
    text " Stat { Capt \"Distance\" PosX 8 PosY 64 SizX 80 SizY 14 }\r\n"
    text " FEdi { VwId dist PosX 96 PosY 60 SizX 80 SizY 20 MinV 0 MaxV 6553600 }\r\n"
    text " Stat { Capt \"Level\" PosX 8 PosY 92 SizX 80 SizY 14 }\r\n"
    text " Slid { VwId levl PosX 96 PosY 88 SizX 170 SizY 20 User 2003 MinV 0 MaxV 100 }\r\n"
    text " Clus { Capt \"Options\" PosX 4 PosY 114 SizX 272 SizY 56\r\n"
    text "  Chck { VwId smoo Capt \"Smooth\" PosX 8 PosY 22 SizX 80 SizY 20 }\r\n"
    text "  Popp { VwId mode PosX 96 PosY 22 SizX 100 SizY 20\r\n"
    text "   List { Elmt \"Flat\" Elmt \"Round\" Elmt \"Pointed\" } }\r\n"
    text "  Colo { VwId colr PosX 212 PosY 22 SizX 40 SizY 20 }\r\n"
    text " }\r\n"
    text "}\r\n"
}

resource 'COMP' 431 {
    code 'tfam' 'vue '
    cstring "Misnamed view"  cstring ""  cstring "1.0"  cstring ""
    hex "05 00 00 00"
}
resource 'GUID' 431 {
    hex "A3 A2 A1 A0  B1 B0  C1 C0  D0 D1 D2 D3 D4 D5 D6 D7"
    hex "80 B6 95 B2  02 3A  1C 10  88 5F 04 02 1C 00 70 02"
}
resource 'PMAP' 431 { hex "00 00" }
resource 'XPVW' 431 { text "Vue { Stat { Capt \"Never\" } }\r\n" }
