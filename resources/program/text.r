// Texts of the 2D text styles and the font list.

// The preferred default fonts, in order: the first one listed becomes the default font.
resource 'STR#' 1512 { "Liberation Sans" "DejaVu Sans" }

// The message shown while the installed fonts are read.
resource 'STR#' 1516 { "Reading the installed fonts…" }
