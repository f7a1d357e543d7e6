// Text and number fields: the messages of a field whose text cannot be accepted, by error
// number, and the alert that shows one of them as "^0".

resource 'STR#' 300 {
    "This entry cannot be accepted."
    "The number is too small. Enter a number no smaller than the field's minimum."
    "The number is too large. Enter a number no larger than the field's maximum."
    "Enter a number."
    "The text is too long for this field."
}

resource 'ALRT' 300 { rect 80 100 180 460 items 300 }
resource 'DITL' 300 {
    button { rect 65 270 85 340 text "OK" }
    static { rect 10 70 55 340 text "^0" }
    icon { rect 10 20 42 52 id 0 disabled }
}
