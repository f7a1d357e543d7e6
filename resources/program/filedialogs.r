// The program file's templates of the common file dialogs, the window menu of the floating
// palettes, and the texts the dialogs show. Coordinates are dialog units.

// The open dialog of the old look. Button 2000 opens the FTP location dialog.
win32 dialog "VTOPEN" popup "Open" {
    rect 0 0 267 163
    font 8 "Helv"
    static 1090 "File &Name:" { rect 6 6 90 9 }
    edit 1152 { rect 6 16 90 12 }
    listbox 1120 { rect 6 32 90 68 }
    static -1 "&Directories:" { rect 110 6 92 9 }
    static 1088 "" { rect 110 18 92 9 }
    listbox 1121 { rect 110 32 92 68 }
    static 1089 "List Files of &Type:" { rect 6 104 90 9 }
    droplist 1136 { rect 6 114 90 60 }
    static -1 "Dri&ves:" { rect 110 104 92 9 }
    droplist 1137 { rect 110 114 92 60 }
    button 1 "OK" { rect 208 6 52 14 default }
    button 2 "Cancel" { rect 208 24 52 14 }
    button 1038 "&Help" { rect 208 46 52 14 }
    button 1999 "&Options..." { rect 208 64 52 14 }
    button 2000 "&FTP..." { rect 208 82 52 14 }
    checkbox 1040 "&Read Only" { rect 208 140 52 12 }
}

// The save dialog of the old look.
win32 dialog "VTSAVE" popup "Save" {
    rect 0 0 267 163
    font 8 "Helv"
    static 1090 "File &Name:" { rect 6 6 90 9 }
    edit 1152 { rect 6 16 90 12 }
    listbox 1120 { rect 6 32 90 68 }
    static -1 "&Directories:" { rect 110 6 92 9 }
    static 1088 "" { rect 110 18 92 9 }
    listbox 1121 { rect 110 32 92 68 }
    static 1089 "Save File as &Type:" { rect 6 104 90 9 }
    droplist 1136 { rect 6 114 90 60 }
    static -1 "Dri&ves:" { rect 110 104 92 9 }
    droplist 1137 { rect 110 114 92 60 }
    button 1 "OK" { rect 208 6 52 14 default }
    button 2 "Cancel" { rect 208 24 52 14 }
    button 1038 "&Help" { rect 208 46 52 14 }
    button 1999 "&Options..." { rect 208 64 52 14 }
    checkbox 1040 "&Read Only" { rect 208 140 52 12 }
}

// The panels of the new look: the system dialog's controls go where 1119 is.
win32 dialog "VTOPEN95" child {
    rect 0 0 280 65
    font 8 "MS Sans Serif"
    static 1119 "" { rect 0 0 280 44 }
    button 1999 "&Options..." { rect 6 47 60 14 }
    button 2000 "&FTP..." { rect 72 47 60 14 }
}

win32 dialog "VTSAVE95" child {
    rect 0 0 280 65
    font 8 "MS Sans Serif"
    static 1119 "" { rect 0 0 280 44 }
    button 1999 "&Options..." { rect 6 47 60 14 }
}

// The chooser of several files: the old-style controls and the list of the files chosen.
win32 dialog "VTMULTIGET" popup "File Selector" {
    rect 0 0 267 190
    font 8 "Helv"
    static 1090 "File &Name:" { rect 6 6 90 9 }
    edit 1152 { rect 6 16 90 12 }
    listbox 1120 { rect 6 32 90 68 }
    static -1 "&Directories:" { rect 110 6 92 9 }
    static 1088 "" { rect 110 18 92 9 }
    listbox 1121 { rect 110 32 92 68 }
    static 1089 "List Files of &Type:" { rect 6 104 90 9 }
    droplist 1136 { rect 6 114 90 60 }
    static -1 "Dri&ves:" { rect 110 104 92 9 }
    droplist 1137 { rect 110 114 92 60 }
    button 1 "Close" { rect 208 6 52 14 default }
    button 2 "Cancel" { rect 208 24 52 14 }
    button 1038 "&Help" { rect 208 46 52 14 }
    checkbox 1040 "&Read Only" { rect 208 64 52 12 hidden }
    static 1901 "Selected &Files:" { rect 6 132 90 9 }
    multilistbox 1902 { rect 6 142 196 42 }
    button 1903 "&Add" { rect 208 132 52 14 disabled }
    button 1904 "Add A&ll" { rect 208 150 52 14 disabled }
    button 1905 "R&emove" { rect 208 168 52 14 disabled }
}

win32 dialog "VTMULTIGET95" child {
    rect 0 0 267 190
    font 8 "MS Sans Serif"
    static 1119 "" { rect 0 0 267 128 }
    static 1901 "Selected &Files:" { rect 6 132 90 9 }
    multilistbox 1902 { rect 6 142 196 42 }
    button 1903 "&Add" { rect 208 132 52 14 disabled }
    button 1904 "Add A&ll" { rect 208 150 52 14 disabled }
    button 1905 "R&emove" { rect 208 168 52 14 disabled }
}

// The folder chooser: the file controls are there for the system dialog but hidden.
win32 dialog "VTGETFOLDER" popup "Directory Selection" {
    rect 0 0 195 138
    font 8 "Helv"
    static -1 "&Directory:" { rect 6 6 120 9 }
    static 1088 "" { rect 6 18 120 9 }
    listbox 1121 { rect 6 30 120 68 }
    static -1 "Dri&ves:" { rect 6 102 120 9 }
    droplist 1137 { rect 6 112 120 60 }
    button 1 "Select" { rect 136 6 52 14 default }
    button 2 "Cancel" { rect 136 24 52 14 }
    button 1038 "&Help" { rect 136 46 52 14 }
    static 1090 "File &Name:" { rect 136 70 52 9 hidden }
    edit 1152 { rect 136 80 52 12 hidden }
    listbox 1120 { rect 136 94 52 20 hidden }
    static 1089 "" { rect 136 116 52 9 hidden }
    droplist 1136 { rect 136 116 52 40 hidden }
    checkbox 1040 "&Read Only" { rect 136 124 52 12 hidden }
}

win32 dialog "VTGETFOLDER95" popup "Directory Selection" {
    rect 0 0 195 138
    font 8 "MS Sans Serif"
    static -1 "&Directory:" { rect 6 6 120 9 }
    static 1088 "" { rect 6 18 120 9 }
    listbox 1121 { rect 6 30 120 68 }
    static -1 "Dri&ves:" { rect 6 102 120 9 }
    droplist 1137 { rect 6 112 120 60 }
    button 1 "Select" { rect 136 6 52 14 default }
    button 2 "Cancel" { rect 136 24 52 14 }
    button 1038 "&Help" { rect 136 46 52 14 }
    static 1090 "File &Name:" { rect 136 70 52 9 hidden }
    edit 1152 { rect 136 80 52 12 hidden }
    listbox 1120 { rect 136 94 52 20 hidden }
    static 1089 "" { rect 136 116 52 9 hidden }
    droplist 1136 { rect 136 116 52 40 hidden }
    checkbox 1040 "&Read Only" { rect 136 124 52 12 hidden }
}

// The dialog that asks for a missing file: its message at the top, the old-style controls
// below it, and the two ways to go on without the file.
win32 dialog "VTFINDFILE" popup "Open" {
    rect 0 0 267 228
    font 8 "Helv"
    static 1138 "" { rect 6 6 255 54 }
    static 1090 "File &Name:" { rect 6 66 90 9 }
    edit 1152 { rect 6 76 90 12 }
    listbox 1120 { rect 6 92 90 68 }
    static -1 "&Directories:" { rect 110 66 92 9 }
    static 1088 "" { rect 110 78 92 9 }
    listbox 1121 { rect 110 92 92 68 }
    static 1089 "List Files of &Type:" { rect 6 164 90 9 }
    droplist 1136 { rect 6 174 90 60 }
    static -1 "Dri&ves:" { rect 110 164 92 9 }
    droplist 1137 { rect 110 174 92 60 }
    button 1 "OK" { rect 208 66 52 14 default }
    button 2 "Cancel" { rect 208 84 52 14 }
    button 1038 "&Help" { rect 208 106 52 14 }
    button 1906 "&Skip" { rect 208 128 52 14 }
    button 1907 "Skip &All" { rect 208 146 52 14 }
    checkbox 1040 "&Read Only" { rect 208 200 52 12 hidden }
}

win32 dialog "VTFINDFILE95" child {
    rect 0 0 280 178
    font 8 "MS Sans Serif"
    static 1138 "" { rect 6 4 268 40 }
    static 1119 "" { rect 0 48 280 108 }
    button 1906 "&Skip" { rect 6 160 60 14 }
    button 1907 "Skip &All" { rect 72 160 60 14 }
}

// The window menu of a floating palette's system box: the first popup for palettes that can
// be docked, the second for the others.
win32 menu "ToggleFloatMenu" {
    popup "Palette" {
        item "Do Not &Float" 0xE000
        separator
        item "&Close" 0xF060
    }
    popup "Window" {
        item "&Close" 0xF060
    }
}

// String 1 of 'STR#' 132 labels the locate-file dialog's OK button on the new look.
resource 'STR#' 132 { "&Use File" }

// String 1 of 'STR#' 400 names the filter entry of every file.
resource 'STR#' 400 { "All Files" }
