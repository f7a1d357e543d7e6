// Texts and alerts of documents, file documents, the File and Edit menus and the preferences file.

// The framework's document texts. 5 and 6: Undo and Redo with the command's name in the marked
// range; 8: the untitled name ("<<<>>>" takes the running number); 9 and 10: the end of the
// save question while closing and while quitting ("^2" the program name); 11 and 14: Undo and
// Redo when there is nothing to undo or redo; 12 and 13: what the busy-file alert cannot do;
// 15: the system menu item of a window that can toggle between floating and document mode.
// 3 and 4: the menu item that shows and hides the clipboard window.
resource 'STR#' 250 {
    "" ""
    "Show Clipboard"
    "Hide Clipboard"
    "&Undo <<<>>>"
    "&Redo <<<>>>"
    ""
    "Untitled <<<>>>"
    "before closing?"
    "before quitting ^2?"
    "Can't Undo"
    "saved"
    "reverted"
    "Can't Redo"
    "Float Window"
}

// What follows the program's name in the preferences file's name where preferences are not
// kept as an ini file.
resource 'STR#' 150 { ".ini" }

// The messages of a failed save (message numbers 0x820002, 0x820007 and 0x820008); "^3" is the
// file's path.
resource 'STR#' 130 {
    ""
    "The document could not be saved to \"^3\"."
    "" "" "" ""
    "The document could not be saved as \"^3\"."
    "A copy of the document could not be saved as \"^3\"."
}

// The framework's file types: the plain text document.
resource 'FTYP' 1000 {
    type 'TEXT' "Text document" ext 'TXT '
}

// The save question when a changed document closes: "^0" its name, "^1" the end of the
// question. Items: 1 save, 2 cancel, 3 discard the changes.
resource 'ALRT' 131 { rect 80 100 200 500 items 131 }
resource 'DITL' 131 {
    button { rect 85 310 105 380 text "Save" }
    button { rect 85 220 105 290 text "Cancel" }
    button { rect 85 70 105 160 text "Don't Save" }
    static { rect 10 70 75 390 text "Save the changes to \"^0\" ^1" }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The same question in this platform's look, the one the program shows (the UI defaults name
// it): the buttons read Save, Don't Save, Cancel from the left, beside the question icon. Items
// as in 131.
resource 'ALRT' 231 { rect 80 100 200 500 items 231 }
resource 'DITL' 231 {
    button { rect 85 140 105 220 text "Save" }
    button { rect 85 320 105 390 text "Cancel" }
    button { rect 85 230 105 310 text "Don't Save" }
    static { rect 10 70 75 390 text "Save the changes to \"^0\" ^1" }
    icon { rect 10 20 42 52 id 2 disabled }
}

// Another program holds a document's file: "^0" its name, "^1" what cannot be done. Item 2
// cancels.
resource 'ALRT' 133 { rect 80 100 190 500 items 133 }
resource 'DITL' 133 {
    button { rect 75 310 95 380 text "Continue" }
    button { rect 75 220 95 290 text "Cancel" }
    static { rect 10 70 65 390 text "\"^0\" is in use by another program and cannot be ^1 now." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The drive has too little room for a safe save: "^0" the file's path. Item 1 saves over the
// old file.
resource 'ALRT' 134 { rect 80 100 200 500 items 134 }
resource 'DITL' 134 {
    button { rect 85 310 105 380 text "Save" }
    button { rect 85 220 105 290 text "Cancel" }
    static { rect 10 70 75 390 text "There is not enough room for a safe save of \"^0\". Save over the old file? If that fails, the old file is lost." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A document that is open already was opened again: "^0" its name.
resource 'ALRT' 135 { rect 80 100 170 500 items 135 }
resource 'DITL' 135 {
    button { rect 55 310 75 380 text "OK" }
    static { rect 10 70 45 390 text "\"^0\" is open already." }
    icon { rect 10 20 42 52 id 0 disabled }
}
