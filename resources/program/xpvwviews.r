// The view built for a component that describes its parameter view as text ('XPVW'): its root
// reads the component's description and takes the size of the description's root; the
// description's controls become its subviews.

resource 'View' 2624 {
    version 1
    object "TXPVWComponentView" {
        // handler: id, enabled, idle frequency, behaviours
        ostype 'EDIT'  boolean true  long 32767  short 0
        // view: location, size (the description's, once read), determiners, shown, not a
        // target, cursor, hover, help, context menu, no state, no drawers, reference
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}
