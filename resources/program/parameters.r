// Display names of animatable parameters, as the animation lists them.

// The names by index (counted from 0; string n + 1 is index n).
resource 'STR#' 9341 {
    // 0-8: a node's transform and its parts
    "Transform" "Position" "X" "Y" "Z" "Hot Point" "Scale" "Orientation" "Axis Scale"
    // 9-13: a node's visibility, shadows, link and deformer, and its painted shading
    "Visible" "Casts Shadows" "Link" "Deformer" "Painted Shading"
    // 14-17: a painted shape's bounds, map box, shader and opacity
    "Bounds" "Map Box" "Shader" "Opacity"
    // 18-20: colour and value nodes, movie frame
    "Colour" "Value" "Movie Frame"
    // 21-26: an extrusion's path, path points, point and handles, envelope, section, outline
    "Path" "Path Point" "Point and Handles" "Envelope" "Cross Section" "Outline"
    // 27-32: rendering effects
    "Backdrop" "Background" "Atmosphere" "Ambient Light" "Post-Render Filter" "Post-Render Filters"
    // 33-37: camera, light, gel, a primitive's component, an object's shading
    "Camera" "Light" "Gel" "Primitive" "Shading"
    // 38-42: operator nodes
    "Operand 1" "Operand 2" "Operand A" "Operand B" "Mix Factor"
    // 43-50: the channels of a complex shader
    "Colour" "Specular" "Diffuse" "Bump" "Reflection" "Transparency" "Channel 7" "Channel 8"
    // 51: not declared by any parameter
    "Parameter"
    // 52-54: painted shapes
    "Base Shape" "Shapes" "Shape"
    // 55-57: behaviours, map information
    "Behaviours" "Behaviour" "Mapping"
    // 58-60: map repetitions, shadow feature
    "Repetitions Across" "Repetitions Down" "Shadows"
    // 61-65: reflection and refraction features, data components, any other channel
    "Reflections" "Refractions" "Data" "Data Component" "Channel"
}

// 1: the name of a parameter whose index the list above does not hold; 2: the time line's row of
// the scene's rendering effects.
resource 'STR#' 9343 {
    "Parameter"
    "Rendering Effects"
}
