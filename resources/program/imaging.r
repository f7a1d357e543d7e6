// Texts of the image module's plug-in host.

// The names of the red, green and blue channels of an image.
resource 'STR#' 6103 { "Red" "Green" "Blue" }

// The image module's application: item 1 the base name of the tile scratch files, item 7 the
// submenu of filters without a category, item 9 the built-in plug-in folder beside the program.
resource 'STR#' 6500 { "TessTile" "" "" "" "" "" "Other" "" "Plug-Ins" }

// The plug-in menu's acquire and export items.
resource 'STR#' 6001 { "Acquire" "Export" }

// The type names of image and movie documents.
resource 'STR#' 6008 { "Image" "Movie" }

// No file format plug-in was found at start-up.
resource 'ALRT' 1006 { rect 80 100 200 500 items 1006 }
resource 'DITL' 1006 {
    button { rect 85 310 105 380 text "Quit" }
    static { rect 10 70 75 390 text "No image file format plug-ins were found in the Plug-Ins folder. The program cannot start." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A plug-in call failed (the failure's message -59235); "^0" is the failure number, "^3" the file
// or image it worked on.
resource 'ALRT' 6301 { rect 80 100 200 500 items 6301 }
resource 'DITL' 6301 {
    button { rect 85 310 105 380 text "OK" }
    static { rect 10 70 75 390 text "The image plug-in could not finish its work on \"^3\" (error ^0). The file may be damaged, or hold a kind of image the plug-in does not handle." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A plug-in handed over an image too large to hold (the failure's message -59230); "^3" names it.
resource 'ALRT' 6306 { rect 80 100 190 500 items 6306 }
resource 'DITL' 6306 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "\"^3\" is too large: an image may be at most 16384 pixels wide and 16384 pixels high." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Asked when the preferences leave both the file-name prefix and suffix empty.
resource 'ALRT' 6302 { rect 80 100 210 500 items 6302 }
resource 'DITL' 6302 {
    button { rect 95 310 115 380 text "OK" }
    button { rect 95 220 115 290 text "Cancel" }
    static { rect 10 70 85 390 text "With neither a prefix nor a suffix, saved queue images replace the files they were made from. Keep these settings?" }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Asked when the program is to quit while an image or movie document is busy.
resource 'ALRT' 6304 { rect 80 100 200 500 items 6304 }
resource 'DITL' 6304 {
    button { rect 85 310 105 380 text "Quit" }
    button { rect 85 220 105 290 text "Cancel" }
    static { rect 10 70 75 390 text "An image or movie is still being processed. Quit anyway?" }
    icon { rect 10 20 42 52 id 0 disabled }
}
