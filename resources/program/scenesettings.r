// The scene settings window of a scene document ('View' 19000, window 'tScS') and the modal form
// of a render job's settings ('View' 19100): the set view 'SSVw' with its tab view 'TABV', whose
// 'TABS' 19000 lists the five pages (renderer 19050, output 19051, filters 19053, effects 19054,
// scene data 19055); the output page's G-buffer section (19052) and file-format stub; the
// renderer's chooser (19056) and extras (19062); the effects' choosers (19057, 19058); the
// backdrop's none entry and view ('STR#' 5112, 'View' 5108); their texts ('STR#' 19010).

resource 'STR#' 19010 {
    "Extras"
    "Channels"
    "Scene Settings"
    "Width:"
    "Height:"
    "Keep proportions"
    "Resolution:"
    "Pixel ratio:"
    "Pixels:"
    "Ratio:"
    "Render time:"
    "Estimate"
    "Estimate the time"
    "Fit the resolution"
    "Camera:"
    "Output file:"
    "Name it after the document"
    "Save to this file:"
    "Choose..."
    "Renderer:"
    "Render on several processors"
    "Render fields"
}

resource 'TABS' 19000 {
    short 5
    short 19050  pstring "Renderer"  short -1
    short 19051  pstring "Output"  short -1
    short 19053  pstring "Filters"  short -1
    short 19054  pstring "Effects"  short -1
    short 19055  pstring "Scene Data"  short -1
}

resource 'View' 19000 {
    version 1
    object "TSceneSettingsWindow" {
        ostype 'tScS'  boolean true  long 32767  short 0
        short 1  point32 20 60  point32 640 340  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: hidden until shown, a document window with a close box; title 'STR#' 19010/3
        short 8  ostype '    '  byte 0x80  byte 0x00  short 19010  short 3
        short 1
        // 'HOST' comes before the tab view: the pages the tab view puts into it while the window is
        // being made are then made once, not made again when the window reaches 'HOST'.
        object "TSceneSetView" {
            ostype 'SSVw'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 640 340  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KView" {
                ostype 'HOST'  boolean true  long 32767  short 0
                short 1  point32 24 0  point32 616 340  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "TSceneSettingsTabView" {
                ostype 'TABV'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 24 340  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 19000  ostype '    '
                short 0
            }
        }
    }
}

resource 'View' 19100 {
    version 1
    object "TSceneSettingsModalDlog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 640 440  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype '    '  byte 0x10  byte 0x30  short 19010  short 3
        short 1
        // 'HOST' comes before the tab view: the pages the tab view puts into it while the window is
        // being made are then made once, not made again when the window reaches 'HOST'.
        object "TSceneSetView" {
            ostype 'SSVw'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 640 340  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KView" {
                ostype 'HOST'  boolean true  long 32767  short 0
                short 1  point32 24 0  point32 616 340  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "TSceneSettingsTabView" {
                ostype 'TABV'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 24 340  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 19000  ostype '    '
                short 0
            }
        }
    }
}

resource 'View' 19051 {
    version 1
    object "TOutputPage" {
        ostype 'OUTP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 616 340  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        object "ImageSizeView" {
            ostype 'ImSz'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 172 330  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 22
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 8 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 4
                short 0
            }
            object "TFixedNumberText" {
                ostype 'WIDT'  boolean true  long 32767  short 0
                short 1  point32 6 82  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 8  long 0
                long 14155776  long 65536  long 2097152000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 36 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 5
                short 0
            }
            object "TFixedNumberText" {
                ostype 'HEIG'  boolean true  long 32767  short 0
                short 1  point32 34 82  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 8  long 0
                long 9437184  long 65536  long 2097152000
                short 0
            }
            object "KCheckBox" {
                ostype 'KPRO'  boolean true  long 32767  short 0
                short 1  point32 6 160  point32 14 130  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 19010  short 6
                short 0
            }
            object "KStaticText" {
                ostype 'LOCK'  boolean true  long 32767  short 0
                short 1  point32 34 160  point32 14 20  byte 4 byte 4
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
                byte 0  byte 0  short 0  short 19010  short 7
                short 0
            }
            object "TFixedNumberText" {
                ostype 'DPI '  boolean true  long 32767  short 0
                short 1  point32 62 82  point32 22 70  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 8  long 0
                long 4718592  long 65536  long 196608000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 64 160  point32 14 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 8
                short 0
            }
            object "TFixedNumberText" {
                ostype 'PXLR'  boolean true  long 32767  short 0
                short 1  point32 62 226  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 8  long 0
                long 65536  long 655  long 655360
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 92 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 9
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
                short 1  point32 92 184  point32 14 44  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 92 232  point32 14 40  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 10
                short 0
            }
            object "KStaticText" {
                ostype 'IMGR'  boolean true  long 32767  short 0
                short 1  point32 92 276  point32 14 50  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 120 8  point32 14 72  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 11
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
                short 19010  short 12
                short 0
            }
            object "KRadio" {
                ostype 'RTIM'  boolean true  long 32767  short 0
                short 1  point32 148 8  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 19010  short 13
                short 0
            }
            object "KRadio" {
                ostype 'RRES'  boolean true  long 32767  short 0
                short 1  point32 148 160  point32 14 140  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 19010  short 14
                short 0
            }
        }
        object "TCameraSelectionView" {
            ostype 'TCam'  boolean true  long 32767  short 0
            short 1  point32 172 0  point32 48 330  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 15
                short 0
            }
            object "KPopupView" {
                ostype 'CMnu'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 5408  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
        }
        object "MyTOutputFileView" {
            ostype 'OUTV'  boolean true  long 32767  short 0
            short 1  point32 220 0  point32 100 330  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 8  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 19010  short 16
                short 0
            }
            object "KView" {
                ostype 'OPTN'  boolean true  long 32767  short 0
                short 1  point32 20 8  point32 78 314  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 3
                object "KRadio" {
                    ostype 'DEFT'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 14 280  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 19010  short 17
                    short 0
                }
                object "KRadio" {
                    ostype 'SAVF'  boolean true  long 32767  short 0
                    short 1  point32 20 0  point32 14 280  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 19010  short 18
                    short 0
                }
                object "KView" {
                    ostype 'NNNN'  boolean true  long 32767  short 0
                    short 1  point32 40 16  point32 34 298  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 2
                    object "KEditText" {
                        ostype 'NAME'  boolean true  long 32767  short 0
                        short 1  point32 4 0  point32 22 200  byte 4 byte 4
                        boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                        byte 0  byte 0  short 0  short -1  short 0
                        short 255  long 0
                        short 0
                    }
                    object "KButton" {
                        ostype 'SETN'  boolean true  long 32767  short 0
                        short 1  point32 3 208  point32 24 80  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                        short 19010  short 19
                        short 0
                    }
                }
            }
        }
        object "KCollapsibleListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 420 0  point32 40 330  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "TFileFmtStub" {
            ostype 'FFMT'  boolean true  long 32767  short 0
            short 1  point32 322 0  point32 96 330  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 2
            object "KView" {
                ostype 'NOAX'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 96 330  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 3
                object "KStaticText" {
                    ostype '    '  boolean true  long 32767  short 0
                    short 1  point32 4 8  point32 14 60  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 5409  short 27
                    short 0
                }
                object "MyTGBufferPopup" {
                    ostype 'FORM'  boolean true  long 32767  short 0
                    short 1  point32 0 72  point32 22 170  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 5409  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KButton" {
                    ostype 'OPTI'  boolean true  long 32767  short 0
                    short 1  point32 0 248  point32 22 78  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 5409  short 28
                    short 0
                }
            }
            object "KView" {
                ostype 'WIAX'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 96 330  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 6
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
                    short 1  point32 0 120  point32 14 90  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 5409  short 30
                    short 0
                }
                object "MyTGBufferPopup" {
                    ostype 'FORM'  boolean true  long 32767  short 0
                    short 1  point32 20 8  point32 22 200  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 5409  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "MyTMovieFormatPopup" {
                    ostype 'MOVF'  boolean true  long 32767  short 0
                    short 1  point32 20 8  point32 22 200  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 5410  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KButton" {
                    ostype 'OPTI'  boolean true  long 32767  short 0
                    short 1  point32 20 220  point32 22 90  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 5409  short 28
                    short 0
                }
                object "KView" {
                    ostype 'RRRR'  boolean true  long 32767  short 0
                    short 1  point32 50 0  point32 26 330  byte 4 byte 4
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
    }
}

// The renderer page: the renderer options 'EXTV', whose list holds the renderer's chooser
// ('CLPS' 19050, tree 19056) and then the extras section (19062).
resource 'View' 19050 {
    version 1
    object "TRendererPage" {
        ostype 'RNDP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 616 340  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "MyTOptionsView" {
            ostype 'EXTV'  boolean true  long 32767  short 0
            short 1  point32 4 0  point32 600 340  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "TSingleCompChooserListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 4  point32 20 332  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 19050  ostype '    '
                short 0
            }
        }
    }
}

resource 'CLPS' 19050 {
    short 1
    short 19056  pstring "Renderer"  short 0
}

resource 'View' 19056 {
    version 1
    object "TSingleComponentChooser" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// The extras: several processors and fields.
resource 'View' 19062 {
    version 1
    object "TRenderTidbitsView" {
        ostype 'TIDB'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 40 320  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KCheckBox" {
            ostype 'ESMP'  boolean true  long 32767  short 0
            short 1  point32 2 8  point32 14 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 19010  short 21
            short 0
        }
        object "KCheckBox" {
            ostype 'FRND'  boolean true  long 32767  short 0
            short 1  point32 20 8  point32 14 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 19010  short 22
            short 0
        }
    }
}

// The output page's G-buffer section: the channel boxes, the bits and the channel list.
resource 'View' 19052 {
    version 1
    object "TGBufferStub" {
        ostype 'GBUV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 136 330  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 10
        object "KCheckBox" {
            ostype 'CCCC'  boolean true  long 32767  short 0
            short 1  point32 0 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 5409  short 18
            short 0
        }
        object "KCheckBox" {
            ostype 'AAAA'  boolean true  long 32767  short 0
            short 1  point32 16 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 19
            short 0
        }
        object "KCheckBox" {
            ostype 'DDDD'  boolean true  long 32767  short 0
            short 1  point32 32 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 20
            short 0
        }
        object "KCheckBox" {
            ostype 'IIII'  boolean true  long 32767  short 0
            short 1  point32 48 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 21
            short 0
        }
        object "KCheckBox" {
            ostype 'NNNN'  boolean true  long 32767  short 0
            short 1  point32 64 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 22
            short 0
        }
        object "KCheckBox" {
            ostype 'PPPP'  boolean true  long 32767  short 0
            short 1  point32 80 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 23
            short 0
        }
        object "KCheckBox" {
            ostype 'SSSS'  boolean true  long 32767  short 0
            short 1  point32 96 8  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 24
            short 0
        }
        object "KRadio" {
            ostype '8B  '  boolean true  long 32767  short 0
            short 1  point32 118 8  point32 14 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 5409  short 25
            short 0
        }
        object "KRadio" {
            ostype '16B '  boolean true  long 32767  short 0
            short 1  point32 118 80  point32 14 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5409  short 26
            short 0
        }
        object "MyTChannelsListView" {
            ostype 'CHAN'  boolean true  long 32767  short 0
            short 1  point32 0 160  point32 110 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0  short 2  short 16  short 110  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
    }
}

// The output page's file-format stub, used in 19051: it receives 'WIAX' (with the key-frame
// engine) or 'NOAX'; each panel has its own 'FORM' and 'OPTI'.
// The filter page: the multiple chooser of the post-render filters.
resource 'View' 19053 {
    version 1
    object "TFilterPage" {
        ostype 'FLTP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 616 340  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TMultipleComponentChooser" {
            ostype 'MCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 600 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "TComponentListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 600 332  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

// The effects page: ambient light, atmosphere, background and backdrop ('CLPS' 19054).
resource 'View' 19054 {
    version 1
    object "TEffectsPage" {
        ostype 'EFFP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 616 340  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSingleCompChooserListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 19054  ostype '    '
            short 0
        }
    }
}

resource 'CLPS' 19054 {
    short 4
    short 19057  pstring "Ambient light"  short 0
    short 19057  pstring "Atmosphere"  short 0
    short 19057  pstring "Background"  short 0
    short 19058  pstring "Backdrop"  short 0
}

resource 'View' 19057 {
    version 1
    object "TSingleComponentChooser" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

resource 'View' 19058 {
    version 1
    object "MyTBackdropChooserView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// The scene-data page: the list of the scene's data components.
resource 'View' 19055 {
    version 1
    object "TSceneMiscDataPage" {
        ostype 'DATP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 616 340  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSceneDataCompListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 20 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The backdrop chooser's entry for none and the view it shows for none (shared with the shader
// editor's backdrop chooser).
resource 'STR#' 5112 {
    "None"
    "No backdrop"
}

resource 'View' 5108 {
    version 1
    object "KView" {
        ostype 'NONE'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 22 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 14 292  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 5112  short 2
            short 0
        }
    }
}
