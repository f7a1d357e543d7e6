// Resources compiled into the program file: the application icon, the version record and
// the string table.

win32 icon "AppIcon" {
    colors { "." none  "k" 0x202020  "r" 0xC03030  "g" 0x30A040  "b" 0x3060C0  "y" 0xE0B020 }
    image 32 {
        "................................"
        "................................"
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkrrrrrrrrrrkkkkggggggggggkk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkbbbbbbbbbbkkkkyyyyyyyyyykk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
        "................................"
        "................................"
    }
    image 16 {
        "................"
        ".kkkkkkkkkkkkkk."
        ".krrrrrkkgggggk."
        ".krrrrrkkgggggk."
        ".krrrrrkkgggggk."
        ".krrrrrkkgggggk."
        ".krrrrrkkgggggk."
        ".kkkkkkkkkkkkkk."
        ".kkkkkkkkkkkkkk."
        ".kbbbbbkkyyyyyk."
        ".kbbbbbkkyyyyyk."
        ".kbbbbbkkyyyyyk."
        ".kbbbbbkkyyyyyk."
        ".kbbbbbkkyyyyyk."
        ".kkkkkkkkkkkkkk."
        "................"
    }
}

win32 version {
    fileversion 1 0 0 0
    productversion 1 0 0 0
    value "CompanyName" "Tessera"
    value "FileDescription" "Tessera 3D"
    value "FileVersion" "1.0"
    value "InternalName" "tessera"
    value "OriginalFilename" "tessera"
    value "ProductName" "Tessera"
    value "ProductVersion" "1.0"
}

// Strings 1 and 2 stand before and after the name of a file the program cannot find (the
// resource file beside it, most of all).
win32 string 1 "Cannot find the file '"
win32 string 2 "'.\n\nThe program and its .DTA file must have the same name and lie in the same folder."

// String 3 is the warning of the program entry when Win32s is older than 1.3.
win32 string 3 "This program needs Win32s 1.3 or later."

// String 1 names the help file, looked for in the program's folder.
resource 'STR#' 1010 { "tessera.hlp" }
