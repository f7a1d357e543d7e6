// The 3D text object: the alert shown when no font is installed and the object's icon family.

// 3D text is built from the outlines of an installed font; without one nothing can be made.
resource 'ALRT' 9505 { rect 80 100 190 500 items 9505 }
resource 'DITL' 9505 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "No fonts are installed, so 3D text cannot be made. Install a TrueType or Type 1 font and try again." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The icon family of 3D text objects: an extruded letter T.
resource 'cicn' 5016 {
    size 32 32
    colors { "." none  "k" 0x000000  "b" 0x4080E0  "m" 0x3060A8  "d" 0x203C70 }
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "................................"
        ".....kkkkkkkkkkkkkkkkkkk........"
        ".....kbbbbbbbbbbbbbbbbbkm......."
        ".....kbbbbbbbbbbbbbbbbbkmd......"
        ".....kbbbbbbbbbbbbbbbbbkmdd....."
        ".....kkkkkkkbbbbbkkkkkkkmdd....."
        "......mmmmmmkbbbkmmmmmmmmdd....."
        ".......dddddkbbbkmddddddddd....."
        "........ddddkbbbkmddddddddd....."
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kbbbkmdd............"
        "............kkkkkmdd............"
        ".............mmmmmdd............"
        "..............dddddd............"
        "...............ddddd............"
        "................................"
        "................................"
    }
}
