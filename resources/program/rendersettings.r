// The render settings dialog: its panes in the view trees 5409 (image size and output format,
// side by side; the output format pane's 'FFMT' holds both variants, 'NOAX' and 'WIAX', until the
// pane keeps one) and 5408 (renderer, output file, camera), their texts in 'STR#' 5409.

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
    "Channels:"
    "Colour"
    "Coverage"
    "Distance"
    "Object number"
    "Normal"
    "Position"
    "Surface coordinates"
    "8 bits"
    "16 bits"
    "Format:"
    "Options..."
    "Still image"
    "Movie"
    "From:"
    "To:"
}

// The camera pane's popup, filled with the scene's cameras.
resource 'CMNU' 5408 {
    id 5408 title "Cameras"
}

// The output format pane's popups, filled with the image formats and the movie formats.
resource 'CMNU' 5409 {
    id 5409 title "Formats"
}
resource 'CMNU' 5410 {
    id 5410 title "Movie formats"
}

// The chosen format still has no options: OK asks for them again, Cancel goes on without.
resource 'ALRT' 6010 { rect 80 100 170 500 items 6010 }
resource 'DITL' 6010 {
    button { rect 55 310 75 380 text "OK" }
    button { rect 55 230 75 300 text "Cancel" }
    static { rect 10 70 45 390 text "The file format needs its options. Set them now?" }
    icon { rect 10 20 42 52 id 2 disabled }
}

resource 'View' 5409 {
    version 1
    object "KView" {
        ostype 'PNS1'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 228 604  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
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
        object "TGBufferView" {
            ostype 'FMTV'  boolean true  long 32767  short 0
            short 1  point32 0 304  point32 228 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 13
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 14 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 5409  short 17
                short 0
            }
            object "KCheckBox" {
                ostype 'CCCC'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 5409  short 18
                short 0
            }
            object "KCheckBox" {
                ostype 'AAAA'  boolean true  long 32767  short 0
                short 1  point32 36 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 19
                short 0
            }
            object "KCheckBox" {
                ostype 'DDDD'  boolean true  long 32767  short 0
                short 1  point32 52 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 20
                short 0
            }
            object "KCheckBox" {
                ostype 'IIII'  boolean true  long 32767  short 0
                short 1  point32 68 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 21
                short 0
            }
            object "KCheckBox" {
                ostype 'NNNN'  boolean true  long 32767  short 0
                short 1  point32 84 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 22
                short 0
            }
            object "KCheckBox" {
                ostype 'PPPP'  boolean true  long 32767  short 0
                short 1  point32 100 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 23
                short 0
            }
            object "KCheckBox" {
                ostype 'SSSS'  boolean true  long 32767  short 0
                short 1  point32 116 8  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 24
                short 0
            }
            object "TChannelsListView" {
                ostype 'CHAN'  boolean true  long 32767  short 0
                short 1  point32 20 146  point32 110 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 2  short 16  short 110  short 0  short 0  byte 0  byte 0  byte 1
                short -1  byte 0
                short 0
            }
            object "KRadio" {
                ostype '8B  '  boolean true  long 32767  short 0
                short 1  point32 136 8  point32 14 70  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 5409  short 25
                short 0
            }
            object "KRadio" {
                ostype '16B '  boolean true  long 32767  short 0
                short 1  point32 136 80  point32 14 70  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 5409  short 26
                short 0
            }
            object "KView" {
                ostype 'FFMT'  boolean true  long 32767  short 0
                short 1  point32 156 0  point32 72 300  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KView" {
                    ostype 'NOAX'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 72 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 2
                    object "KStaticText" {
                        ostype '    '  boolean true  long 32767  short 0
                        short 1  point32 0 8  point32 14 120  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  byte 0  short 0  short 5409  short 27
                        short 0
                    }
                    object "TGBufferPopup" {
                        ostype 'FORM'  boolean true  long 32767  short 0
                        short 1  point32 16 8  point32 22 196  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short 5409  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                        short 0
                    }
                }
                object "KView" {
                    ostype 'WIAX'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 72 300  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 5
                    object "KRadio" {
                        ostype 'STIL'  boolean true  long 32767  short 0
                        short 1  point32 0 8  point32 14 100  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 1  short 5409  short 29
                        short 0
                    }
                    object "KRadio" {
                        ostype 'MOVI'  boolean true  long 32767  short 0
                        short 1  point32 0 112  point32 14 90  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        byte 0  short 5409  short 30
                        short 0
                    }
                    object "TGBufferPopup" {
                        ostype 'FORM'  boolean true  long 32767  short 0
                        short 1  point32 16 8  point32 22 196  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short 5409  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                        short 0
                    }
                    object "TMovieFormatPopup" {
                        ostype 'MOVF'  boolean true  long 32767  short 0
                        short 1  point32 16 8  point32 22 196  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short 5410  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                        short 0
                    }
                    object "KView" {
                        ostype 'RRRR'  boolean true  long 32767  short 0
                        short 1  point32 42 0  point32 26 300  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        short 5
                        object "KStaticText" {
                            ostype '    '  boolean true  long 32767  short 0
                            short 1  point32 4 8  point32 14 36  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  byte 0  short 0  short 5409  short 31
                            short 0
                        }
                        object "KEditTime" {
                            ostype 'FROM'  boolean true  long 32767  short 0
                            short 1  point32 0 44  point32 22 76  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 13  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                            byte 0  byte 0  short 0  short -1  short 0
                            short 0
                        }
                        object "KStaticText" {
                            ostype '    '  boolean true  long 32767  short 0
                            short 1  point32 4 126  point32 14 22  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            byte 0  byte 0  short 0  short 5409  short 32
                            short 0
                        }
                        object "KEditTime" {
                            ostype 'TO  '  boolean true  long 32767  short 0
                            short 1  point32 0 148  point32 22 76  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 13  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                            byte 0  byte 0  short 0  short -1  short 0
                            short 0
                        }
                        object "TFrameRatePopup" {
                            ostype 'RATE'  boolean true  long 32767  short 0
                            short 1  point32 0 232  point32 22 62  byte 4 byte 4
                            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                            short -1  short 1  null  null  long 0  ostype '    '
                            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                            short 6011  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                            short 0
                        }
                    }
                }
            }
            object "KButton" {
                ostype 'OPTI'  boolean true  long 32767  short 0
                short 1  point32 172 210  point32 22 86  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 5409  short 28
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
        short 1  point32 0 0  point32 630 624  byte 4 byte 4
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
