// The free-form modeler's tool bar and the icons of its plane editors' tools.
//
// 'TBAR' 16110 holds the plain modeler's tools (select, the hand with the camera rotation, the
// zoom) and the plane editors' tools: the point tools (pen 9500, convert point 9501, split
// segment 9503, delete point 9502), the shape tools (rectangle 9504, rounded rectangle 9507, oval
// 9505, polygon 9506), text 9508 and rotate shapes 9405. Its name puts it in the group "Tools",
// so it takes turns with the other tool bars in the one tool window.
//
// Keys: p (112) pen, c (99) convert point, s (115) split segment, d (100) delete point, t (116)
// text. The shape tools and rotate shapes have none: m and r already belong to the image's
// rectangle selection and the camera rotation, and every tool has one key in every bar.
//
// Each tool's icon has the tool's id (the raised button) and id + 50 (pressed), drawn as the
// tool bar icons of icons.r are: the section outlines the plane editors make are drawn in black
// on white, the editing marks in blue, what a tool adds in green and what it takes away in red.

resource 'TBAR' 16110 {
    pstring "Tools: Free-Form"
    short 25
    short 9400  short 118  short -1  pstring "Select"
    short -1  short 0  short 0  pstring ""
    // The point tools.
    short 9500  short 112  short -1  pstring "Pen"
    short 9501  short 99  short -1  pstring "Convert Point"
    short 9503  short 115  short -1  pstring "Split Segment"
    short 9502  short 100  short -1  pstring "Delete Point"
    short -1  short 0  short 0  pstring ""
    // The shape tools.
    short 9504  short 0  short -1  pstring "Rectangle"
    short 9507  short 0  short -1  pstring "Rounded Rectangle"
    short 9505  short 0  short -1  pstring "Oval"
    short 9506  short 0  short -1  pstring "Polygon"
    short -1  short 0  short 0  pstring ""
    short 9508  short 116  short -1  pstring "Text"
    short -1  short 0  short 0  pstring ""
    short 9405  short 0  short -1  pstring "Rotate Shapes"
    short -1  short 0  short 0  pstring ""
    // The view tools, as in the plain modeler's bar.
    short -2  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 114  short -1  pstring "Rotate"
    short -3  short 0  short 0  pstring ""
    short -2  short 0  short 0  pstring ""
    short 9420  short 122  short -1  pstring "Zoom"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -3  short 0  short 0  pstring ""
}


// Tool bar buttons --------------------------------------------------------------------------------

// Pen: the nib of a pen, its point down.
resource 'cicn' 9500 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wgggggggggkkkggggggggdk"
        "wggggggggkbbbkgggggggdk"
        "wggggggggkBBBkgggggggdk"
        "wgggggggkkkkkkkggggggdk"
        "wggggggkwllbbbBkgggggdk"
        "wggggggkwlbbbbBkgggggdk"
        "wgggggkwllbbbbbBkggggdk"
        "wgggggkwlbbkbbbBkggggdk"
        "wgggggkwlbkwkbbBkggggdk"
        "wggggggkwbbkbbBkgggggdk"
        "wggggggkwbbkbbBkgggggdk"
        "wgggggggkwbkbBkggggggdk"
        "wgggggggkwbkbBkggggggdk"
        "wggggggggkbkBkgggggggdk"
        "wgggggggggkkkggggggggdk"
        "wggggggggggkgggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9550 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhkkkhhhhhhhhw"
        "kdhhhhhhhhkbbbkhhhhhhhw"
        "kdhhhhhhhhkBBBkhhhhhhhw"
        "kdhhhhhhhkkkkkkkhhhhhhw"
        "kdhhhhhhkwllbbbBkhhhhhw"
        "kdhhhhhhkwlbbbbBkhhhhhw"
        "kdhhhhhkwllbbbbbBkhhhhw"
        "kdhhhhhkwlbbkbbbBkhhhhw"
        "kdhhhhhkwlbkwkbbBkhhhhw"
        "kdhhhhhhkwbbkbbBkhhhhhw"
        "kdhhhhhhkwbbkbbBkhhhhhw"
        "kdhhhhhhhkwbkbBkhhhhhhw"
        "kdhhhhhhhkwbkbBkhhhhhhw"
        "kdhhhhhhhhkbkBkhhhhhhhw"
        "kdhhhhhhhhhkkkhhhhhhhhw"
        "kdhhhhhhhhhhkhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Convert Point: a curve's point with its handle line and handles.
resource 'cicn' 9501 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggkkgggggkkkgggggkkgdk"
        "wggkbBBBBBkwkBBBBBbkgdk"
        "wggkkgggggkkkgggggkkgdk"
        "wgggggggggkkkggggggggdk"
        "wggggggggkkgkkgggggggdk"
        "wgggggggkkgggkkggggggdk"
        "wggggggkkgggggkkgggggdk"
        "wgggggkkgggggggkkggggdk"
        "wgggggkgggggggggkggggdk"
        "wggggkkgggggggggkkgggdk"
        "wggggkgggggggggggkgggdk"
        "wgggkkgggggggggggkkggdk"
        "wgggkgggggggggggggkggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9551 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhkkhhhhhkkkhhhhhkkhw"
        "kdhhkbBBBBBkwkBBBBBbkhw"
        "kdhhkkhhhhhkkkhhhhhkkhw"
        "kdhhhhhhhhhkkkhhhhhhhhw"
        "kdhhhhhhhhkkhkkhhhhhhhw"
        "kdhhhhhhhkkhhhkkhhhhhhw"
        "kdhhhhhhkkhhhhhkkhhhhhw"
        "kdhhhhhkkhhhhhhhkkhhhhw"
        "kdhhhhhkhhhhhhhhhkhhhhw"
        "kdhhhhkkhhhhhhhhhkkhhhw"
        "kdhhhhkhhhhhhhhhhhkhhhw"
        "kdhhhkkhhhhhhhhhhhkkhhw"
        "kdhhhkhhhhhhhhhhhhhkhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Split Segment: a segment with a new point in its middle, and a plus.
resource 'cicn' 9503 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggkkkkggggggggdk"
        "wggggggggkoOkggggggggdk"
        "wgggggkkkkoOkkkkgggggdk"
        "wgggggkooooooooOkggggdk"
        "wgggggkOOOooOOOOkggggdk"
        "wgggggkkkkoOkkkkkggggdk"
        "wggggggggkoOkggggggggdk"
        "wggggggggkkkkggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkkkkkgggggggdk"
        "wgkkkggggkwwwkggggkkkdk"
        "wgkkkkkkkkwwwkkkkkkkkdk"
        "wgkkkggggkwwwkggggkkkdk"
        "wggggggggkkkkkgggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9553 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkkkhhhhhhhhw"
        "kdhhhhhhhhkoOkhhhhhhhhw"
        "kdhhhhhkkkkoOkkkkhhhhhw"
        "kdhhhhhkooooooooOkhhhhw"
        "kdhhhhhkOOOooOOOOkhhhhw"
        "kdhhhhhkkkkoOkkkkkhhhhw"
        "kdhhhhhhhhkoOkhhhhhhhhw"
        "kdhhhhhhhhkkkkhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhkkkhhhhkwwwkhhhhkkkw"
        "kdhkkkkkkkkwwwkkkkkkkkw"
        "kdhkkkhhhhkwwwkhhhhkkkw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Delete Point: a segment with its middle point in red, and a minus.
resource 'cicn' 9502 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggggkkkkkkkkkkkggggdk"
        "wgggggkrrrrrrrrrRkgggdk"
        "wgggggkRRRRRRRRRRkgggdk"
        "wgggggkkkkkkkkkkkkgggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkkkkkgggggggdk"
        "wgkkkggggkpppkggggkkkdk"
        "wgkkkkkkkkprrkkkkkkkkdk"
        "wgkkkggggkprRkggggkkkdk"
        "wggggggggkkkkkgggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9552 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhkkkkkkkkkkkhhhhw"
        "kdhhhhhkrrrrrrrrrRkhhhw"
        "kdhhhhhkRRRRRRRRRRkhhhw"
        "kdhhhhhkkkkkkkkkkkkhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhkkkhhhhkpppkhhhhkkkw"
        "kdhkkkkkkkkprrkkkkkkkkw"
        "kdhkkkhhhhkprRkhhhhkkkw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Rectangle: a rectangle's outline.
resource 'cicn' 9504 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggkkkkkkkkkkkkkkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkkkkkkkkkkkkkkgggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9554 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhkkkkkkkkkkkkkkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkkkkkkkkkkkkkkhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Rounded Rectangle: a rectangle's outline with round corners.
resource 'cicn' 9507 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggggkkkkkkkkkkgggggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wgggggkkkkkkkkkkgggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9557 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhkkkkkkkkkkhhhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhhhkkkkkkkkkkhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Oval: an ellipse's outline.
resource 'cicn' 9505 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkkkkggggggggdk"
        "wggggggkkwwwwkkggggggdk"
        "wgggggkwwwwwwwwkgggggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wgggggkwwwwwwwwkgggggdk"
        "wggggggkkwwwwkkggggggdk"
        "wggggggggkkkkggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9555 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkkkhhhhhhhhw"
        "kdhhhhhhkkwwwwkkhhhhhhw"
        "kdhhhhhkwwwwwwwwkhhhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhhhkwwwwwwwwkhhhhhw"
        "kdhhhhhhkkwwwwkkhhhhhhw"
        "kdhhhhhhhhkkkkhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Polygon: a hexagon's outline.
resource 'cicn' 9506 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggkkkkkkkkggggggdk"
        "wgggggkwwwwwwwwkgggggdk"
        "wgggggkwwwwwwwwkgggggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wgggkwwwwwwwwwwwwkgggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wggggkwwwwwwwwwwkggggdk"
        "wgggggkwwwwwwwwkgggggdk"
        "wgggggkwwwwwwwwkgggggdk"
        "wggggggkkkkkkkkggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9556 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhkkkkkkkkhhhhhhw"
        "kdhhhhhkwwwwwwwwkhhhhhw"
        "kdhhhhhkwwwwwwwwkhhhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhkwwwwwwwwwwwwkhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhhkwwwwwwwwwwkhhhhw"
        "kdhhhhhkwwwwwwwwkhhhhhw"
        "kdhhhhhkwwwwwwwwkhhhhhw"
        "kdhhhhhhkkkkkkkkhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Text: a capital T.
resource 'cicn' 9508 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggkkkkkkkkkkkkggggdk"
        "wggggkkkkkkkkkkkkggggdk"
        "wggggkkgggkkgggkkggggdk"
        "wggggkggggkkggggkggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wgggggggggkkgggggggggdk"
        "wggggggggkkkkggggggggdk"
        "wgggggggkkkkkkgggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9558 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhkkkkkkkkkkkkhhhhw"
        "kdhhhhkkkkkkkkkkkkhhhhw"
        "kdhhhhkkhhhkkhhhkkhhhhw"
        "kdhhhhkhhhhkkhhhhkhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhhkkhhhhhhhhhw"
        "kdhhhhhhhhkkkkhhhhhhhhw"
        "kdhhhhhhhkkkkkkhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Rotate Shapes: a square turned on its corner, a curved arrow over it.
resource 'cicn' 9405 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggkkkkkkkgggggggdk"
        "wggggkkgggggggkkgggggdk"
        "wgggkgggggggggggkggggdk"
        "wggkgggggggggggggkgggdk"
        "wggkggggggkggggkkkkkgdk"
        "wggggggggkwkggggkkkggdk"
        "wgggggggkwwwkggggkgggdk"
        "wggggggkwwwwwkgggggggdk"
        "wgggggkwwwwwwwkggggggdk"
        "wggggggkwwwwwkgggggggdk"
        "wgggggggkwwwkggggggggdk"
        "wggggggggkwkgggggggggdk"
        "wgggggggggkggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9455 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhkkkkkkkhhhhhhhw"
        "kdhhhhkkhhhhhhhkkhhhhhw"
        "kdhhhkhhhhhhhhhhhkhhhhw"
        "kdhhkhhhhhhhhhhhhhkhhhw"
        "kdhhkhhhhhhkhhhhkkkkkhw"
        "kdhhhhhhhhkwkhhhhkkkhhw"
        "kdhhhhhhhkwwwkhhhhkhhhw"
        "kdhhhhhhkwwwwwkhhhhhhhw"
        "kdhhhhhkwwwwwwwkhhhhhhw"
        "kdhhhhhhkwwwwwkhhhhhhhw"
        "kdhhhhhhhkwwwkhhhhhhhhw"
        "kdhhhhhhhhkwkhhhhhhhhhw"
        "kdhhhhhhhhhkhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}
