// The two shaders of the paint code: each is a shader component id followed by its block.

// The default paint shader: the base shader of new base shapes (plain white).
resource 'SHAD' 9800 { text "sclr { colr 1,1,1 }" }
// The shader of shapes made with the palette's New button (a mid grey).
resource 'SHAD' 9801 { text "sclr { colr 0.5,0.5,0.5 }" }

// The names of the parameter groups of the shape kinds: rectangle, polygon, oval, region.
resource 'STR#' 9851 { "Rectangle" "Polygon" "Oval" "Region" }
// The display name of a base shape's shader.
resource 'STR#' 9853 { "Base Shader" }
