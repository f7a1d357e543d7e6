// The primitive editor 'momo': the window in which a plug-in primitive's own parameter view is
// edited. View coordinates are {v, h}.

// 1: the family's name.
resource 'STR#' 9561 {
    "Primitive Editor"
}

// The module: the default module window, no menus or tool bar of its own.
resource 'Modu' 9561 {
    family 'modu' id 'momo' name "Primitive Editor" name2 "Primitive" window 0 mbar 0 toolbar 0
    prefmap 0 prefview 0 prfs 0 key '****' flags 0 version "1.0" info "A plug-in primitive's parameters"
    option 0 contextmenu 0 startup 0
}

// The window's views: 'PMVW' (the view that records each change of the parameters) around
// 'HOST', into which the component's parameter view is built; both follow the window's size.
// The dialog-like modelers' shared tree (16103, 24 high) goes below 'HOST' when the views are
// installed.
resource 'View' 13002 {
    version 1
    object "KView" {
        ostype 'PRIM'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 330  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "PrimitiveMView" {
            ostype 'PMVW'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 260 330  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "KView" {
                ostype 'HOST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 236 330  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}
