// The scene operators' family name, and the shared list of short texts that names the wizard
// categories among others.

// Item 1: the display name of the scene-operator family 'scop'.
resource 'STR#' 5113 { "Scene Operators" }

// 1 the title suffix of behaviour documents; 2-5 the render queue's texts (a job without a scene
// file, loading a whole scene, the megabytes of free disk, a job not yet run); 6 the preparation
// thread's name; 7-8 the wizard categories 'mdlr' and 'docn'; 9-12 the feature families 'shdF',
// 'fleF', 'fraF' and 'data'.
resource 'STR#' 5407 {
    " Behavior" "Untitled Job" "Reading the whole scene..." " MB free" "Not rendered"
    "Preparation" "Modeler Wizards" "Document Wizards"
    "Shadows" "Reflections" "Refractions" "Scene Data"
}
