// The render settings dialog: its panes in the view trees 5409 (image size and output format)
// and 5408 (renderer, output file, camera), their texts in 'STR#' 5409.

resource 'STR#' 5409 {
    "Width:"
    "Height:"
    "Keep proportions"
    "Resolution:"
    "Pixels:"
    "KB"
    "Render time:"
    "Estimate"
    "Estimate the time"
    "Fit the resolution"
}

resource 'View' 5409 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 172 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TPaperView" {
            ostype 'PAPR'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 172 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 19
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 8 8  point32 14 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 1
                short 0
            }
            object "KEditNumber" {
                ostype 'WIDT'  boolean true  long 32767  short 0
                short 1  point32 6 70  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 7  long 0
                long 216  long 1  long 32000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 36 8  point32 14 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 2
                short 0
            }
            object "KEditNumber" {
                ostype 'HEIG'  boolean true  long 32767  short 0
                short 1  point32 34 70  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 7  long 0
                long 144  long 1  long 32000
                short 0
            }
            object "KCheckBox" {
                ostype 'KPRO'  boolean true  long 32767  short 0
                short 1  point32 6 140  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 5409  short 3
                short 0
            }
            object "KStaticText" {
                ostype 'LOCK'  boolean true  long 32767  short 0
                short 1  point32 34 140  point32 14 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 64 8  point32 14 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 4
                short 0
            }
            object "KEditNumber" {
                ostype 'DPI '  boolean true  long 32767  short 0
                short 1  point32 62 70  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 7  long 0
                long 72  long 1  long 3000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 92 8  point32 14 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 5
                short 0
            }
            object "KStaticText" {
                ostype 'SIZH'  boolean true  long 32767  short 0
                short 1  point32 92 70  point32 14 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'SIZV'  boolean true  long 32767  short 0
                short 1  point32 92 124  point32 14 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'SIZE'  boolean true  long 32767  short 0
                short 1  point32 92 178  point32 14 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 92 240  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 6
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 120 8  point32 14 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 7
                short 0
            }
            object "KEditNumber" {
                ostype 'HOUR'  boolean true  long 32767  short 0
                short 1  point32 118 70  point32 22 40  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 7  long 0
                long 1  long 0  long 9999
                short 0
            }
            object "KEditNumber" {
                ostype 'MINU'  boolean true  long 32767  short 0
                short 1  point32 118 116  point32 22 40  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 7  long 0
                long 0  long 0  long 59
                short 0
            }
            object "KButton" {
                ostype 'ESTI'  boolean true  long 32767  short 0
                short 1  point32 116 170  point32 24 110  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 5409  short 8
                short 0
            }
            object "KRadio" {
                ostype 'RTIM'  boolean true  long 32767  short 0
                short 1  point32 148 8  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 5409  short 9
                short 0
            }
            object "KRadio" {
                ostype 'RRES'  boolean true  long 32767  short 0
                short 1  point32 148 150  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 10
                short 0
            }
        }
    }
}
