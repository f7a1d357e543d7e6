// The extrusion object's icon family: an outline (an arrow) drawn out into depth.
resource 'cicn' 5005 {
    size 32 32
    colors { "." none  "k" 0x000000  "b" 0x4080E0  "m" 0x3060A8  "d" 0x203C70 }
    rows {
        "................................"
        "................................"
        "................................"
        "................................"
        "................................"
        "................k..............."
        "................kk.............."
        "................kbk............."
        "................kbbk............"
        "................kbbbk..........."
        "................kbbbbk.........."
        "....kkkkkkkkkkkkbbbbbbk........."
        "....kbbbbbbbbbbbbbbbbbbk........"
        "....kbbbbbbbbbbbbbbbbbbbk......."
        "....kbbbbbbbbbbbbbbbbbbbbkk....."
        "....kbbbbbbbbbbbbbbbbbbbbkkm...."
        "....kbbbbbbbbbbbbbbbbbbbkmmmd..."
        "....kbbbbbbbbbbbbbbbbbbkmmdddd.."
        "....kkkkkkkkkkkkbbbbbbkmmdddddd."
        ".....mmmmmmmmmmmkbbbbkmmddddddd."
        "......ddddddddddkbbbkmmdddddd..."
        ".......dddddddddkbbkmmdddddd...."
        "........ddddddddkbkmmdddddd....."
        "................kkmmdddddd......"
        "................kmmdddddd......."
        ".................mdddddd........"
        "..................ddddd........."
        "...................ddd.........."
        "....................d..........."
        "................................"
        "................................"
        "................................"
    }
}

// The icon family of an object that waits for its modeler wizard: a column with the wizard's
// spark above it.
resource 'cicn' 5018 {
    size 32 32
    colors { "." none  "k" 0x000000  "b" 0x4080E0  "m" 0x3060A8  "d" 0x203C70  "y" 0xF0C020 }
    rows {
        "................................"
        "......................y........."
        "......................y........."
        "....................yyyyy......."
        "......................y........."
        "......................y........."
        "................................"
        "..........kkkkkkkkk............."
        ".........kbbbbbbbbbk............"
        "........kbbbbbbbbbbbk..........."
        ".........kbbbbbbbbbkm..........."
        "..........kkkkkkkkkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kbbbbbbbkmd..........."
        "..........kkkkkkkkkmd..........."
        "...........mmmmmmmmmd..........."
        "............dddddddd............"
        "................................"
        "................................"
        "................................"
    }
}
