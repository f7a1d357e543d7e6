// The direction sphere of component parameter dialogs: the sphere over its cluster 'SPCH' of the
// front and back choices ('FRNT', 'BACK'). A component view includes it under its parameter's key.

// 1, 2: the titles of the front and back choices.
resource 'STR#' 9780 {
    "Front"
    "Back"
}

// 100 wide and 120 high: the sphere takes the 100 x 100 above the 20-pixel cluster.
resource 'View' 9780 {
    version 1
    object "TDirectionSphereView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 120 100  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KGroupView" {
            ostype 'SPCH'  boolean true  long 32767  short 0
            short 1  point32 100 0  point32 20 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1  short 0
            short 2
            object "KRadio" {
                ostype 'FRNT'  boolean true  long 32767  short 0
                short 1  point32 2 2  point32 16 48  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9780  short 1
                short 0
            }
            object "KRadio" {
                ostype 'BACK'  boolean true  long 32767  short 0
                short 1  point32 2 52  point32 16 46  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9780  short 2
                short 0
            }
        }
    }
}
