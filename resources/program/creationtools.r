// The creation tools' buttons: a catalogue item's tool shows the icon family 50 + the item's icon
// id (the extrusion 5005, 3D text 5016, a plug-in primitive without an icon of its own 5009, an
// object waiting for its modeler wizard 5018), and that id + 50 pressed. Tool bar buttons are
// 23 x 21 pixels, drawn in the style of icons.r (raised: the picture on the face; pressed: a
// sunken bevel, a darker face and the picture one pixel down and to the right).

// The extrusion: an arrow drawn out into depth.
resource 'cicn' 5055 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggkgggggggggdk"
        "wggggggggggkkggggggggdk"
        "wggggggggggkbkgggggggdk"
        "wggkkkkkkkkkbbkggggggdk"
        "wggkbbbbbbbbbbbkgggggdk"
        "wggkbbbbbbbbbbbbkggggdk"
        "wggkbbbbbbbbbbbbbkgggdk"
        "wggkbbbbbbbbbbbbkBgggdk"
        "wggkbbbbbbbbbbbkBBgggdk"
        "wggkkkkkkkkkbbkBBggggdk"
        "wgggBBBBBBBkbkBBgggggdk"
        "wggggBBBBBBkkBBggggggdk"
        "wggggggggggkBggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 5105 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhkhhhhhhhhhw"
        "kdhhhhhhhhhhkkhhhhhhhhw"
        "kdhhhhhhhhhhkbkhhhhhhhw"
        "kdhhkkkkkkkkkbbkhhhhhhw"
        "kdhhkbbbbbbbbbbbkhhhhhw"
        "kdhhkbbbbbbbbbbbbkhhhhw"
        "kdhhkbbbbbbbbbbbbbkhhhw"
        "kdhhkbbbbbbbbbbbbkBhhhw"
        "kdhhkbbbbbbbbbbbkBBhhhw"
        "kdhhkkkkkkkkkbbkBBhhhhw"
        "kdhhhBBBBBBBkbkBBhhhhhw"
        "kdhhhhBBBBBBkkBBhhhhhhw"
        "kdhhhhhhhhhhkBhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// 3D text: an extruded letter T.
resource 'cicn' 5066 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggkkkkkkkkkkkkkgggggdk"
        "wggkvvvvvvvvvvvkYggggdk"
        "wggkyyyyyyyyyyykYYgggdk"
        "wggkkkkkyyykkkkkYYgggdk"
        "wgggYYYkyyykYYYYYggggdk"
        "wggggggkyyykYYgggggggdk"
        "wggggggkyyykYYgggggggdk"
        "wggggggkyyykYYgggggggdk"
        "wggggggkyyykYYgggggggdk"
        "wggggggkyyykYYgggggggdk"
        "wggggggkkkkkYYgggggggdk"
        "wgggggggYYYYYggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 5116 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhkkkkkkkkkkkkkhhhhhw"
        "kdhhkvvvvvvvvvvvkYhhhhw"
        "kdhhkyyyyyyyyyyykYYhhhw"
        "kdhhkkkkkyyykkkkkYYhhhw"
        "kdhhhYYYkyyykYYYYYhhhhw"
        "kdhhhhhhkyyykYYhhhhhhhw"
        "kdhhhhhhkyyykYYhhhhhhhw"
        "kdhhhhhhkyyykYYhhhhhhhw"
        "kdhhhhhhkyyykYYhhhhhhhw"
        "kdhhhhhhkyyykYYhhhhhhhw"
        "kdhhhhhhkkkkkYYhhhhhhhw"
        "kdhhhhhhhYYYYYhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// A primitive: a shaded sphere.
resource 'cicn' 5059 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggggggkkkkkggggggggdk"
        "wgggggkkrrrrrkkggggggdk"
        "wggggkrpprrrrrRkgggggdk"
        "wgggkrppprrrrrRRkggggdk"
        "wgggkrpprrrrrrRRkggggdk"
        "wggkrrrrrrrrrrrRRkgggdk"
        "wggkrrrrrrrrrrRRRkgggdk"
        "wggkrrrrrrrrrrRRRkgggdk"
        "wggkrrrrrrrrrRRRRkgggdk"
        "wgggkrrrrrrrRRRRkggggdk"
        "wgggkRrrrrRRRRRRkggggdk"
        "wggggkRRRRRRRRRkgggggdk"
        "wgggggkkRRRRRkkggggggdk"
        "wgggggggkkkkkggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 5109 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhkkkkkhhhhhhhhw"
        "kdhhhhhkkrrrrrkkhhhhhhw"
        "kdhhhhkrpprrrrrRkhhhhhw"
        "kdhhhkrppprrrrrRRkhhhhw"
        "kdhhhkrpprrrrrrRRkhhhhw"
        "kdhhkrrrrrrrrrrrRRkhhhw"
        "kdhhkrrrrrrrrrrRRRkhhhw"
        "kdhhkrrrrrrrrrrRRRkhhhw"
        "kdhhkrrrrrrrrrRRRRkhhhw"
        "kdhhhkrrrrrrrRRRRkhhhhw"
        "kdhhhkRrrrrRRRRRRkhhhhw"
        "kdhhhhkRRRRRRRRRkhhhhhw"
        "kdhhhhhkkRRRRRkkhhhhhhw"
        "kdhhhhhhhkkkkkhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// An object waiting for its modeler wizard: a column with the wizard's spark.
resource 'cicn' 5068 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wgggyggggggggggggggggdk"
        "wggyvyggkkkkkkkggggggdk"
        "wgggyggkqqqqqqqkgggggdk"
        "wgggggkqqqqqqqqqkggggdk"
        "wgggggkkqqqqqqqkkggggdk"
        "wgggggkokkkkkkkOkggggdk"
        "wgggggkooooooOOOkggggdk"
        "wgggggkooooooOOOkggggdk"
        "wgggggkooooooOOOkggggdk"
        "wgggggkooooooOOOkggggdk"
        "wgggggkooooooOOOkggggdk"
        "wgggggkooooooOOOkggggdk"
        "wggggggkooooOOOkgggggdk"
        "wgggggggkkkkkkkggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 5118 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhyhhhhhhhhhhhhhhhhw"
        "kdhhyvyhhkkkkkkkhhhhhhw"
        "kdhhhyhhkqqqqqqqkhhhhhw"
        "kdhhhhhkqqqqqqqqqkhhhhw"
        "kdhhhhhkkqqqqqqqkkhhhhw"
        "kdhhhhhkokkkkkkkOkhhhhw"
        "kdhhhhhkooooooOOOkhhhhw"
        "kdhhhhhkooooooOOOkhhhhw"
        "kdhhhhhkooooooOOOkhhhhw"
        "kdhhhhhkooooooOOOkhhhhw"
        "kdhhhhhkooooooOOOkhhhhw"
        "kdhhhhhkooooooOOOkhhhhw"
        "kdhhhhhhkooooOOOkhhhhhw"
        "kdhhhhhhhkkkkkkkhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}
