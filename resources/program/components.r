// The component host's resources: the program's version record, the API levels it offers to
// extension modules, its lists of required and replaced components, the extension folder's name
// and the alerts of the start-up scan.

// Version 1.0 (final), region 0, and the short version text every built-in component carries.
resource 'vers' 1 { long 0x01008000 short 0 pstring "1.0" }

// The host API version, and the lowest API level each family takes from a module's
// description record ('Comp' records count as level 0).
resource 'APIV' 1000 { long 1 }
resource 'APIL' 1000 {
    long 31
    code 'rend' long 1   code 'atmo' long 1   code 'back' long 1   code 'ambi' long 1
    code 'drop' long 1   code 'post' long 1   code 'shdr' long 1   code 'prim' long 1
    code 'main' long 1   code 'kbmP' long 1   code 'came' long 1   code 'lite' long 1
    code 'gel ' long 1   code 'defo' long 1   code 'link' long 1   code 'treb' long 1
    code 'twee' long 1   code 'anim' long 1   code 'TMgr' long 1   code 'tlin' long 1
    code 'shdF' long 1   code 'fleF' long 1   code 'fraF' long 1   code 'data' long 1
    code 'scop' long 1   code 'modu' long 1   code 'mdop' long 1   code 'xmdr' long 1
    code '3Din' long 1   code '3Dou' long 1   code 'view' long 1
}

// The components a safe start (Ctrl held) loads. Flag 1 makes start-up stop without the component:
// the 3D views cannot draw without the z-buffer renderer. The ray tracer, the key-frame engine
// and the time manager are wanted, but the program still starts without them.
resource 'reqX' 1000 {
    component 'rend' 'zbuf' 1
    component 'rend' 'abRT' 0
    component 'anim' 'ver1' 0
    component 'TMgr' 'ver1' 0
}

// Components a stored scene may name that are replaced by their family's default without
// asking: none.
resource 'repX' 1000 { }

// The extension folder below the program's folder.
resource 'STR#' 9950 { "Extensions" }

// The display names of the component families, by their place in the list.
resource 'STR#' 5110 {
    "Renderers" "Atmospheres" "Backgrounds" "Primitives" "Lights" "Gels" "Cameras" "Shaders"
    "3D Importers" "3D Exporters" "Ambient Lights" "Backdrops" "Post-Render Filters"
}
// The display names of the animation families (item 1 is not used).
resource 'STR#' 9340 { "Time Line" "Animation" "Time Managers" "Tweeners" "Behaviours" "Links" "Deformers" }

// Built-in components: the text shown as their file, and their information text.
resource 'STR#' 5422 { "Built in" "A component built into the program." }

resource 'ALRT' 1002 { rect 80 100 190 500 items 1002 }
resource 'DITL' 1002 {
    button { rect 75 310 95 380 text "Quit" }
    static { rect 10 70 65 390 text "A component the program needs is not installed. Install the program again." }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 1003 { rect 80 100 190 500 items 1003 }
resource 'DITL' 1003 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "The component \"^0\" was made for an older version of the program and is not loaded." }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 1004 { rect 80 100 190 500 items 1004 }
resource 'DITL' 1004 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "The component \"^0\" needs a newer version of the program and is not loaded." }
    icon { rect 10 20 42 52 id 0 disabled }
}
