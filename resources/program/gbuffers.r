// The names of the channels a render can produce: 1 to 3 colour, then the extra channels of the
// result image (coverage, distance, object number, normal, position, surface coordinates).
resource 'STR#' 5403 {
    "Red"
    "Green"
    "Blue"
    "Coverage"
    "Distance"
    "Object Number"
    "Normal X"
    "Normal Y"
    "Normal Z"
    "Position X"
    "Position Y"
    "Position Z"
    "Surface U"
    "Surface V"
}
