// Texts of the shader family: the names and categories of the built-in shading nodes.

// Categories of the built-in nodes: leaves, operators, (unused), whole shaders.
resource 'STR#' 9919 { "Basic" "Operators" "Other" "Global" }
// Names of the leaf and operator nodes.
resource 'STR#' 9920 { "Value" "Colour" "Image Map" "Mixer" "Add" "Multiply" "Subtract" "Movie Map" }
// Names of the whole shaders.
resource 'STR#' 9923 { "Complex Shader" "Global Mixer" }
