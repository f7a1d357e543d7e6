// The docked bars: the alert of a second try to drag a bar while docking is locked (the popup
// menu of the dock area is in menus.r).

resource 'ALRT' 301 { rect 80 100 190 500 items 301 }
resource 'DITL' 301 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "Docking is locked, so the bars cannot be moved. Unlock docking in the Tool Bars dialog to move them." }
    icon { rect 10 20 42 52 id 0 disabled }
}
