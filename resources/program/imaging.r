// Texts of the image module's plug-in host.

// The names of the red, green and blue channels of an image.
resource 'STR#' 6103 { "Red" "Green" "Blue" }
