// The component views: the view built for a component whose module has no resource file of its
// own and no view description. Its root shows the component's parameters in the component's own
// native dialog, loaded into the 'PFDG' view; the root takes the dialog's size.

resource 'View' 2620 {
    version 1
    object "TPlatformComponentView" {
        // handler: id, enabled, idle frequency, behaviours
        ostype 'EDIT'  boolean true  long 32767  short 0
        // view: location, size (the dialog's, once loaded), determiners, shown, not a target,
        // cursor, hover, help, context menu, no state, no drawers, reference
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KPlatformDlogView" {
            // idle at every pass, so that the dialog's caret blinks
            ostype 'PFDG'  boolean true  long 0  short 0
            short 1  point32 0 0  point32 20 20  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // control: message, hilite, dimmed, resize, margins, text style, flag
            long 0  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
    }
}
