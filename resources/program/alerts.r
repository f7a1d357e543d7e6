// The alerts of the failure report: "^0" the code text, "^1" the detail, "^2" the message.
// 180 all three, 181 without detail, 182 without code text; 183 to 185 without a message.

resource 'ALRT' 180 { rect 80 100 220 500 items 180 }
resource 'DITL' 180 {
    button { rect 105 310 125 380 text "OK" }
    static { rect 10 70 30 390 text "^2" }
    static { rect 35 70 60 390 text "^0" }
    static { rect 65 70 95 390 text "^1" }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 181 { rect 80 100 200 500 items 181 }
resource 'DITL' 181 {
    button { rect 85 310 105 380 text "OK" }
    static { rect 10 70 30 390 text "^2" }
    static { rect 35 70 75 390 text "^0" }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 182 { rect 80 100 200 500 items 182 }
resource 'DITL' 182 {
    button { rect 85 310 105 380 text "OK" }
    static { rect 10 70 30 390 text "^2" }
    static { rect 35 70 75 390 text "^1" }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 183 { rect 80 100 170 500 items 183 }
resource 'DITL' 183 {
    button { rect 55 310 75 380 text "OK" }
    static { rect 10 70 45 390 text "The operation could not be completed." }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 184 { rect 80 100 200 500 items 184 }
resource 'DITL' 184 {
    button { rect 85 310 105 380 text "OK" }
    static { rect 10 70 35 390 text "^0" }
    static { rect 40 70 75 390 text "^1" }
    icon { rect 10 20 42 52 id 0 disabled }
}

resource 'ALRT' 185 { rect 80 100 170 500 items 185 }
resource 'DITL' 185 {
    button { rect 55 310 75 380 text "OK" }
    static { rect 10 70 45 390 text "^0" }
    icon { rect 10 20 42 52 id 0 disabled }
}

// An old scene file placed an object farther from the origin than placements reach; it is moved
// to the origin.
resource 'ALRT' 9804 { rect 80 100 190 500 items 9804 }
resource 'DITL' 9804 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "An object of this file lies too far from the origin. It was moved to the origin." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A master read from a scene file held values that had to be corrected; "^0" is its name.
resource 'ALRT' 9806 { rect 80 100 190 500 items 9806 }
resource 'DITL' 9806 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "The object \"^0\" held values out of range. They were corrected." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The framework's message alert: "^0" is the whole message.
resource 'ALRT' 187 { rect 80 100 200 500 items 187 }
resource 'DITL' 187 {
    button { rect 85 310 105 380 text "OK" }
    static { rect 10 70 75 390 text "^0" }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Before a document goes back to its last saved state; "^0" is its name. Item 1 reverts.
resource 'ALRT' 132 { rect 80 100 190 500 items 132 }
resource 'DITL' 132 {
    button { rect 75 310 95 380 text "Revert" }
    button { rect 75 220 95 290 text "Cancel" }
    static { rect 10 70 65 390 text "Go back to the last saved version of \"^0\"? The changes made since then are lost." }
    icon { rect 10 20 42 52 id 0 disabled }
}
