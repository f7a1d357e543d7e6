// The perspective module 'pers' (the 3D scene window): its names, its descriptor with the
// perspective preferences. Its window template, menu bar, tool bar and menus are in
// perswindow.r.

// 1: the family's name; 2-4: the coordinate systems 0 to 2 of the numerical views (the object's
// own, global, the working box's); 5, 9, 13, 18: the texts the list pick appends to a node's
// name for the inside of its box, its hot point, a corner and a handle outline point, each
// followed by the same part in the views of kind 1, 2 and 3 (kind 0-2 the working-box planes, 3
// the 3D view); 17: the separator before the time in a time line window's title.
resource 'STR#' 9450 {
    "3D Scene"
    "Local"
    "Global"
    "Working Box"
    " (box, XY plane)"
    " (box, YZ plane)"
    " (box, XZ plane)"
    " (box)"
    " (hot point, XY plane)"
    " (hot point, YZ plane)"
    " (hot point, XZ plane)"
    " (hot point)"
    " (corner, XY plane)"
    " (corner, YZ plane)"
    " (corner, XZ plane)"
    " (corner)"
    " @ "
    " (handle, XY plane)"
    " (handle, YZ plane)"
    " (handle, XZ plane)"
    " (handle)"
}

// The module.
resource 'Modu' 9400 {
    family 'modu' id 'pers' name "3D Scene" name2 "3D Scene" window 14000 mbar 14000 toolbar 14000
    prefmap 9400 prefview 0 prfs 9400 key '****' flags 0 version "1.0" info "The scene in 3D"
    option 0 contextmenu 9360 startup 0
}

// The perspective preferences, in their field order: rotation step (16 bits), grid lines per
// step (32), grid spacing, working-box size (floats), planes flags word (32), zoom centring
// (8), skip flag of alert 9329 (16), show axes (8), skip flag of alert 9367, hot-point lock,
// centre lock, inner-frame inset in percent (16 each), inner-frame marks (8), collision mode
// (32).
resource 'pMAP' 9400 {
    code 'RotS' 'shrt' long 0 pstring 32 "Rotation step"
    code 'Line' 'long' long 0 pstring 32 "Grid lines per step"
    code 'Valu' 'qfix' long 0 pstring 32 "Grid spacing"
    code 'WBSz' 'qfix' long 0 pstring 32 "Working box size"
    code 'Plns' 'long' long 0 pstring 32 "Planes"
    code 'ZmCt' 'bool' long 0 pstring 32 "Zoom centring"
    code 'sk29' 'shrt' long 0 pstring 32 "Skip alert 9329"
    code 'Axes' 'bool' long 0 pstring 32 "Show axes"
    code 'sk67' 'shrt' long 0 pstring 32 "Skip alert 9367"
    code 'LkHP' 'shrt' long 0 pstring 32 "Lock hot point"
    code 'LkCt' 'shrt' long 0 pstring 32 "Lock centre"
    code 'Inst' 'shrt' long 0 pstring 32 "Inner frame inset"
    code 'IMrk' 'bool' long 0 pstring 32 "Inner frame marks"
    code 'Coll' 'long' long 0 pstring 32 "Collision mode"
}

// The defaults: 30-degree rotation steps, a grid line every 5 steps of 1, a working box of 30,
// plane 0 shown and current with the preview (planes word 0x90: what the 3D view renders is what
// it picks and boxes), axes shown, inner marks inset by 10 %, no collision.
resource 'prfs' 9400 {
    "RotS 30\r\n" "Line 5\r\n" "Valu 1\r\n" "WBSz 30\r\n" "Plns 144\r\n" "ZmCt 0\r\n" "sk29 0\r\n"
    "Axes 1\r\n" "sk67 0\r\n" "LkHP 0\r\n" "LkCt 0\r\n" "Inst 10\r\n" "IMrk 0\r\n" "Coll 0\r\n"
}
