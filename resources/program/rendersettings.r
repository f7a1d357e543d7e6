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
    "Renderer:"
    "Output file:"
    "Name it after the document"
    "Save to this file:"
    "Choose..."
    "Camera:"
}

// The camera pane's popup, filled with the scene's cameras.
resource 'CMNU' 5408 {
    id 5408 title "Cameras"
}

resource 'View' 5409 {
    version 1
    object "KView" {
        ostype 'PNS1'  boolean true  long 32767  short 0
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
                short 1  point32 8 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 1
                short 0
            }
            object "KEditNumber" {
                ostype 'WIDT'  boolean true  long 32767  short 0
                short 1  point32 6 82  point32 22 60  byte 4 byte 4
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
                short 1  point32 36 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 2
                short 0
            }
            object "KEditNumber" {
                ostype 'HEIG'  boolean true  long 32767  short 0
                short 1  point32 34 82  point32 22 60  byte 4 byte 4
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
                short 1  point32 6 150  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 5409  short 3
                short 0
            }
            object "KStaticText" {
                ostype 'LOCK'  boolean true  long 32767  short 0
                short 1  point32 34 150  point32 14 20  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 64 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 4
                short 0
            }
            object "KEditNumber" {
                ostype 'DPI '  boolean true  long 32767  short 0
                short 1  point32 62 82  point32 22 60  byte 4 byte 4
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
                short 1  point32 92 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 5
                short 0
            }
            object "KStaticText" {
                ostype 'SIZH'  boolean true  long 32767  short 0
                short 1  point32 92 82  point32 14 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'SIZV'  boolean true  long 32767  short 0
                short 1  point32 92 136  point32 14 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'SIZE'  boolean true  long 32767  short 0
                short 1  point32 92 190  point32 14 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 92 244  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 6
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 120 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 7
                short 0
            }
            object "KEditNumber" {
                ostype 'HOUR'  boolean true  long 32767  short 0
                short 1  point32 118 82  point32 22 44  byte 4 byte 4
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
                short 1  point32 118 130  point32 22 44  byte 4 byte 4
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
                short 1  point32 116 184  point32 24 100  byte 4 byte 4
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

resource 'View' 5408 {
    version 1
    object "KView" {
        ostype 'PNS2'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 286 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "TOptionsView" {
            ostype 'OPTV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 130 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 11
                short 0
            }
            object "TComponentChooserView" {
                ostype 'COCH'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 104 284  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KPopupView" {
                    ostype 'MENU'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 22 200  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KView" {
                    ostype 'COVW'  boolean true  long 32767  short 0
                    short 1  point32 28 0  point32 76 284  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0
                }
            }
        }
        object "TOutputFileView" {
            ostype 'OUTF'  boolean true  long 32767  short 0
            short 1  point32 130 0  point32 104 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 12
                short 0
            }
            object "KView" {
                ostype 'OPTN'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 78 284  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 3
                object "KRadio" {
                    ostype 'DEFT'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 14 280  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 5409  short 13
                    short 0
                }
                object "KRadio" {
                    ostype 'SAVF'  boolean true  long 32767  short 0
                    short 1  point32 20 0  point32 14 280  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 5409  short 14
                    short 0
                }
                object "KView" {
                    ostype 'NNNN'  boolean true  long 32767  short 0
                    short 1  point32 40 16  point32 34 268  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 2
                    object "KEditText" {
                        ostype 'NAME'  boolean true  long 32767  short 0
                        short 1  point32 4 0  point32 22 180  byte 4 byte 4
                        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 255  long 0
                        short 0
                    }
                    object "KButton" {
                        ostype 'SETN'  boolean true  long 32767  short 0
                        short 1  point32 3 188  point32 24 80  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short 5409  short 15
                        short 0
                    }
                }
            }
        }
        object "TCameraView" {
            ostype 'CAMV'  boolean true  long 32767  short 0
            short 1  point32 234 0  point32 52 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 16
                short 0
            }
            object "KPopupView" {
                ostype 'CAME'  boolean true  long 32767  short 0
                short 1  point32 22 8  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 5408  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
        }
    }
}

resource 'STR#' 5410 {
    "Render Settings"
    "Save..."
    "Load..."
}

// The dialog: its content holds the preset buttons at the top and the two pane trees (added
// when it is made); the standard buttons come beside or below.
resource 'View' 5410 {
    version 1
    object "TRenderSettingsDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 574 320  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype '    '  byte 0x10  byte 0x30  short 5410  short 1
        short 2
        object "KButton" {
            ostype 'SAVE'  boolean true  long 32767  short 0
            short 1  point32 12 20  point32 24 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5410  short 2
            short 0
        }
        object "KButton" {
            ostype 'LOAD'  boolean true  long 32767  short 0
            short 1  point32 12 118  point32 24 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5410  short 3
            short 0
        }
    }
}
