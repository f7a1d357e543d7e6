// The single component chooser: the empty menu its header popup starts from (the chooser
// appends the family's components), and the frame a chooser with a preview builds into itself:
// 'HOST' receives the component's parameter view, 'HOLD' the preview beside it. The chooser
// sizes both when it shows a component. View coordinates are {v, h}.

resource 'CMNU' 2620 {
    id 2620 title "Components"
}

resource 'View' 2626 {
    version 1
    object "KView" {
        // handler: id, enabled, idle frequency, behaviours
        ostype 'PFRM'  boolean true  long 32767  short 0
        // view: location, size, determiners, shown, not a target, cursor, hover, help, context
        // menu, no state, no drawers, reference
        short 1  point32 0 0  point32 100 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 100 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'HOLD'  boolean true  long 32767  short 0
            short 1  point32 0 168  point32 64 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}
