// The paint tools: their tool bar, their icons and the cursors of the paint view.
//
// 'TBAR' 17000 holds the paint tools 9800-9830; each tool's icon has the tool's id (the raised
// button) and id + 50 (pressed), drawn as the tool bar icons of icons.r are. Keys: the brush b (98).

resource 'TBAR' 17000 {
    pstring "Paint"
    short 10
    short 9800  short 0  short -1  pstring "Select Shapes"
    short -1  short 0  short 0  pstring ""
    short 9805  short 0  short -1  pstring "Rectangle"
    short 9806  short 0  short -1  pstring "Polygon"
    short 9807  short 0  short -1  pstring "Oval"
    short -1  short 0  short 0  pstring ""
    short 9810  short 98  short -1  pstring "Brush"
    short 9820  short 0  short -1  pstring "Pick Shader"
    short 9830  short 0  short -1  pstring "Render Rectangle"
    short -1  short 0  short 0  pstring ""
}


// Tool bar buttons --------------------------------------------------------------------------------

// Select Shapes: the arrow over a selected shape with its four handles.
resource 'cicn' 9800 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggkkgggggggggkkggggdk"
        "wgggkkbbbbbbbbbkkggggdk"
        "wggggbbbbbbbbbbbgggggdk"
        "wggggbbbbkbbbbbbgggggdk"
        "wggggbbbbkkbbbbbgggggdk"
        "wggggbbbbkwkbbbbgggggdk"
        "wggggbbbbkwwkbbbgggggdk"
        "wggggbbbbkwwwkbbgggggdk"
        "wggggbbbbkwwwwkbgggggdk"
        "wgggkkbbbkwwkkkkkggggdk"
        "wgggkkgggkkwkggggggggdk"
        "wggggggggkgkwkgggggggdk"
        "wggggggggggkkggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9850 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhkkhhhhhhhhhkkhhhhw"
        "kdhhhkkbbbbbbbbbkkhhhhw"
        "kdhhhhbbbbbbbbbbbhhhhhw"
        "kdhhhhbbbbkbbbbbbhhhhhw"
        "kdhhhhbbbbkkbbbbbhhhhhw"
        "kdhhhhbbbbkwkbbbbhhhhhw"
        "kdhhhhbbbbkwwkbbbhhhhhw"
        "kdhhhhbbbbkwwwkbbhhhhhw"
        "kdhhhhbbbbkwwwwkbhhhhhw"
        "kdhhhkkbbbkwwkkkkkhhhhw"
        "kdhhhkkhhhkkwkhhhhhhhhw"
        "kdhhhhhhhhkhkwkhhhhhhhw"
        "kdhhhhhhhhhhkkhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Rectangle: a painted rectangle.
resource 'cicn' 9805 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggkkkkkkkkkkkkggggdk"
        "wggggklllllllllbkggggdk"
        "wggggklbbbbbbbbbkggggdk"
        "wggggklbbbbbbbbbkggggdk"
        "wggggklbbbbbbbbbkggggdk"
        "wggggklbbbbbbbbbkggggdk"
        "wggggklbbbbbbbbbkggggdk"
        "wggggklbbbbbbbbbkggggdk"
        "wggggkbbbbbbbbbBkggggdk"
        "wggggkkkkkkkkkkkkggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9855 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhkkkkkkkkkkkkhhhhw"
        "kdhhhhklllllllllbkhhhhw"
        "kdhhhhklbbbbbbbbbkhhhhw"
        "kdhhhhklbbbbbbbbbkhhhhw"
        "kdhhhhklbbbbbbbbbkhhhhw"
        "kdhhhhklbbbbbbbbbkhhhhw"
        "kdhhhhklbbbbbbbbbkhhhhw"
        "kdhhhhklbbbbbbbbbkhhhhw"
        "kdhhhhkbbbbbbbbbBkhhhhw"
        "kdhhhhkkkkkkkkkkkkhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Polygon: a painted polygon.
resource 'cicn' 9806 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkkggggggggggdk"
        "wgggggggkllkgggggggggdk"
        "wggggggkloookggggggggdk"
        "wgggggkloooookgggggggdk"
        "wggggklooooooakkgggggdk"
        "wgggklooooooooookggggdk"
        "wgggkooooooooooookgggdk"
        "wggggkooooooooookggggdk"
        "wgggggkoooooooOkgggggdk"
        "wggggggkooooooOkgggggdk"
        "wgggggggkoooOOkggggggdk"
        "wggggggggkkkkkkggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9856 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkhhhhhhhhhhw"
        "kdhhhhhhhkllkhhhhhhhhhw"
        "kdhhhhhhkloookhhhhhhhhw"
        "kdhhhhhkloooookhhhhhhhw"
        "kdhhhhklooooooakkhhhhhw"
        "kdhhhklooooooooookhhhhw"
        "kdhhhkooooooooooookhhhw"
        "kdhhhhkooooooooookhhhhw"
        "kdhhhhhkoooooooOkhhhhhw"
        "kdhhhhhhkooooooOkhhhhhw"
        "kdhhhhhhhkoooOOkhhhhhhw"
        "kdhhhhhhhhkkkkkkhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Oval: a painted oval.
resource 'cicn' 9807 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggggggkkkkkkgggggggdk"
        "wgggggkkppppppkkgggggdk"
        "wggggkpprrrrrrrrkggggdk"
        "wgggkpprrrrrrrrrrkgggdk"
        "wgggkprrrrrrrrrrrkgggdk"
        "wgggkprrrrrrrrrrRkgggdk"
        "wgggkrrrrrrrrrrrRkgggdk"
        "wggggkrrrrrrrrRRkggggdk"
        "wgggggkkrrrrRRkkgggggdk"
        "wgggggggkkkkkkgggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9857 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhkkkkkkhhhhhhhw"
        "kdhhhhhkkppppppkkhhhhhw"
        "kdhhhhkpprrrrrrrrkhhhhw"
        "kdhhhkpprrrrrrrrrrkhhhw"
        "kdhhhkprrrrrrrrrrrkhhhw"
        "kdhhhkprrrrrrrrrrRkhhhw"
        "kdhhhkrrrrrrrrrrrRkhhhw"
        "kdhhhhkrrrrrrrrRRkhhhhw"
        "kdhhhhhkkrrrrRRkkhhhhhw"
        "kdhhhhhhhkkkkkkhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Brush: a brush laying a stroke.
resource 'cicn' 9810 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggkkggggdk"
        "wgggggggggggggknnkgggdk"
        "wggggggggggggknnkggggdk"
        "wgggggggggggknnkgggggdk"
        "wggggggggggknnkggggggdk"
        "wgggggggggkddkgggggggdk"
        "wggggggggkdwdkgggggggdk"
        "wgggggggkrrdkggggggggdk"
        "wggggggkrrrkgggggggggdk"
        "wgggggkrrrrkgggggggggdk"
        "wggggkrrrrkggggggggggdk"
        "wggggkrrkkgggggggggggdk"
        "wgggkkkkgggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9860 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhkkhhhhw"
        "kdhhhhhhhhhhhhhknnkhhhw"
        "kdhhhhhhhhhhhhknnkhhhhw"
        "kdhhhhhhhhhhhknnkhhhhhw"
        "kdhhhhhhhhhhknnkhhhhhhw"
        "kdhhhhhhhhhkddkhhhhhhhw"
        "kdhhhhhhhhkdwdkhhhhhhhw"
        "kdhhhhhhhkrrdkhhhhhhhhw"
        "kdhhhhhhkrrrkhhhhhhhhhw"
        "kdhhhhhkrrrrkhhhhhhhhhw"
        "kdhhhhkrrrrkhhhhhhhhhhw"
        "kdhhhhkrrkkhhhhhhhhhhhw"
        "kdhhhkkkkhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Pick Shader: the dropper that picks a shape's shader.
resource 'cicn' 9820 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggggggggggggkkkggggdk"
        "wggggggggggggkdddkgggdk"
        "wggggggggggggkdddkgggdk"
        "wggggggggggkkkdddkgggdk"
        "wgggggggggggkkkkkggggdk"
        "wggggggggggkwwkkgggggdk"
        "wgggggggggkwwwkgkggggdk"
        "wggggggggkwwwkgggggggdk"
        "wgggggggkwwwkggggggggdk"
        "wggggggkwwwkgggggggggdk"
        "wgggggkcwwkggggggggggdk"
        "wggggkcckggggggggggggdk"
        "wggggkckgggggggggggggdk"
        "wgggggkggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9870 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhkkkhhhhw"
        "kdhhhhhhhhhhhhkdddkhhhw"
        "kdhhhhhhhhhhhhkdddkhhhw"
        "kdhhhhhhhhhhkkkdddkhhhw"
        "kdhhhhhhhhhhhkkkkkhhhhw"
        "kdhhhhhhhhhhkwwkkhhhhhw"
        "kdhhhhhhhhhkwwwkhkhhhhw"
        "kdhhhhhhhhkwwwkhhhhhhhw"
        "kdhhhhhhhkwwwkhhhhhhhhw"
        "kdhhhhhhkwwwkhhhhhhhhhw"
        "kdhhhhhkcwwkhhhhhhhhhhw"
        "kdhhhhkcckhhhhhhhhhhhhw"
        "kdhhhhkckhhhhhhhhhhhhhw"
        "kdhhhhhkhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Render Rectangle: a sphere rendered inside a dotted frame.
resource 'cicn' 9830 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggkgkgkgkgkgkgkgkgggdk"
        "wggggggggggggggggggggdk"
        "wggkgggggkkkkgggggkggdk"
        "wggggggkkyyyykkggggggdk"
        "wggkggkyvvyyyyYkggkggdk"
        "wgggggkyvyyyyyYkgggggdk"
        "wggkggkyyyyyyYYkggkggdk"
        "wgggggkyyyyyYYYkgggggdk"
        "wggkgggkkYYYYkkgggkggdk"
        "wggggggggkkkkggggggggdk"
        "wggkggggggggggggggkggdk"
        "wggggggggggggggggggggdk"
        "wggkgkgkgkgkgkgkgkgggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9880 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhkhkhkhkhkhkhkhkhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhkhhhhhkkkkhhhhhkhhw"
        "kdhhhhhhkkyyyykkhhhhhhw"
        "kdhhkhhkyvvyyyyYkhhkhhw"
        "kdhhhhhkyvyyyyyYkhhhhhw"
        "kdhhkhhkyyyyyyYYkhhkhhw"
        "kdhhhhhkyyyyyYYYkhhhhhw"
        "kdhhkhhhkkYYYYkkhhhkhhw"
        "kdhhhhhhhhkkkkhhhhhhhhw"
        "kdhhkhhhhhhhhhhhhhhkhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhkhkhkhkhkhkhkhkhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Cursors -----------------------------------------------------------------------------------------

// Object creation: a thin cross with an open centre; the 3D window's creation tools and the time line use it too.
resource 'CURS' 9405 {
    image {
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "................"
        "................"
        "#####.....#####."
        "................"
        "................"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "................"
    }
    mask {
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        ".......#........"
        "#####.....#####."
        "######...#######"
        "#####.....#####."
        ".......#........"
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        "......###......."
        ".......#........"
    }
    hotspot 7 7
}

// The brush outline is shown at the mouse: a small cross at its centre.
resource 'CURS' 9811 {
    image {
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        ".......#........"
        "......###......."
        ".......#........"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
    }
    mask {
        "................"
        "................"
        "................"
        "................"
        "................"
        ".......#........"
        "......###......."
        ".....#####......"
        "......###......."
        ".......#........"
        "................"
        "................"
        "................"
        "................"
        "................"
        "................"
    }
    hotspot 7 7
}

// The brush tool without a brush: a brush crossed out.
resource 'CURS' 9814 {
    image {
        "....######......"
        "..##......##...."
        ".#.........##..."
        ".#........#.#..."
        "#........#...#.."
        "#.......#....#.."
        "#......#.....#.."
        "#.....#......#.."
        "#....#.......#.."
        "#...#........#.."
        ".#.#........#..."
        ".##.........#..."
        "..##......##...."
        "....######......"
        "................"
        "................"
    }
    mask {
        "....######......"
        "..##########...."
        ".############..."
        ".############..."
        "##############.."
        "##############.."
        "##############.."
        "##############.."
        "##############.."
        "##############.."
        ".############..."
        ".############..."
        "..##########...."
        "....######......"
        "................"
        "................"
    }
    hotspot 6 6
}

// Resizing a shape's mapped contents (Ctrl): a diagonal double arrow over a small square.
resource 'CURS' 9831 {
    image {
        "######.........."
        "####............"
        "###.#..........."
        "##.#.#.........."
        "##..#.#........."
        "#....#.#........"
        "......#.#......."
        ".......#.#......"
        "........#.#....."
        ".........#.#...."
        "..........#.#..#"
        "...........#.#.#"
        "............#.##"
        ".............###"
        "............####"
        "..........######"
    }
    mask {
        "#######........."
        "######.........."
        "######.........."
        "#######........."
        "########........"
        "##..#####......."
        "#....#####......"
        "......#####....."
        ".......#####...."
        "........#####..#"
        ".........#######"
        "..........######"
        "...........#####"
        "............####"
        "..........######"
        ".........#######"
    }
    hotspot 7 7
}
