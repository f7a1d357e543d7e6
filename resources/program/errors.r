// Error texts of the failure alert. 'RERR' n maps failure numbers to items of 'STR#' n:
// list 128 holds the short code texts ("^0" of the alert), list 129 the longer explanations
// ("^1"). Lists 1128 and 1129, when present, are searched first.

resource 'RERR' 128 {
    range -108 -108 1
    range -43 -43 2
    range -39 -39 3
    range -36 -36 4
    range -7 -7 5
    range 17001 17001 6
    range 17002 17002 7
    range 17003 17003 8
    range 17004 17004 9
    range 1637 1637 10
    range -30011 -30011 11
    range -30002 -30002 12
    range -30009 -30009 13
    range 1022 1022 14
    range -49 -49 15
}

resource 'STR#' 128 {
    "There is not enough memory."
    "The file was not found."
    "The end of the file was reached unexpectedly."
    "An input or output error occurred."
    "A text or list is too long."
    "A number could not be read."
    "A position lies outside the data."
    "There is no more data to read."
    "The operation is not allowed on this file."
    "An extension module lacks a function it was asked for."
    "The component or class \"^3\" is not installed."
    "The import filter could not read the file."
    "The file could not be read."
    "This component has no preview."
    "The output file is the scene or a document that is open."
}

resource 'RERR' 129 {
    range -108 -108 1
    range -43 -43 2
    range -39 -39 3
    range -36 -36 4
    range -7 -7 5
    range 17001 17004 6
    range 1637 1637 7
    range -30011 -30011 8
    range -30002 -30002 9
    range -30009 -30009 10
    range -49 -49 11
}

resource 'STR#' 129 {
    "Close some windows or documents and try again."
    "Check that the file exists and that its name is spelled correctly."
    "The file may be damaged or incomplete."
    "The disk may be full or not accessible."
    "Shorten the text and try again."
    "The file may be damaged or written by an incompatible version."
    "Install a version of the extension module that matches this program."
    "Install the extension module that supplies it, then try again."
    "The file may be damaged, or written in a version of its format that the filter does not know."
    "The file may be damaged, or of a kind this program does not read."
    "Choose another output file in the render settings, or close the document."
}
