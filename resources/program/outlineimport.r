// The outline import of the modeler's plane editors: the file types of its open dialog (kind
// 9520) that the program reads itself, the progress message while a file is read, and its alerts.

// Illustrator and EPS drawings, read by the built-in Illustrator/EPS reader.
resource 'FTYP' 9500 {
    type 'AI3 ' "Illustrator drawing" ext 'AI  '
    type 'EPSF' "EPS drawing" ext 'EPS '
}

// Windows metafiles, read by the built-in metafile reader.
resource 'FTYP' 9502 {
    type 'WMF ' "Windows metafile" ext 'WMF '
}

// The progress message while an outline file is read.
resource 'STR#' 9505 {
    "Importing outlines"
}

// The chosen file is of a type that no reader takes.
resource 'ALRT' 9520 { rect 80 100 200 460 items 9520 }
resource 'DITL' 9520 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The outlines of this file cannot be imported: no reader takes its file type." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A drawing of eleven paths or more: item 2 imports it all the same.
resource 'ALRT' 9521 { rect 80 100 200 500 items 9521 }
resource 'DITL' 9521 {
    button { rect 85 230 105 300 text "Cancel" }
    button { rect 85 310 105 380 text "Import" }
    static { rect 10 70 75 390 text "This drawing has many outlines. Importing them all may make the section slow to edit. Import it anyway?" }
    icon { rect 10 20 42 52 id 0 disabled }
}
