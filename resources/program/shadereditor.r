// The shader editor's modules 'shed' and 'shdd': their names, descriptors and preferences, the
// editor's menu bar (the component menu and the editor's commands) and its popup menu.

// 1: the editor's name; 2: shown over the preview while it is not ready; 3: the shader
// document editor's name.
resource 'STR#' 9750 {
    "Shader Editor"
    "Preview not ready"
    "Shader Document Editor"
}

// 2: the destination view's text when the editor applies to the active paint module; 3 to 5: the
// titles of the window's apply button, use button and auto-apply box.
resource 'STR#' 9751 {
    ""
    "Applies to: 3D Paint"
    "Apply"
    "Use"
    "Apply Automatically"
}

// 1: shown over the main preview while it is paused.
resource 'STR#' 9753 {
    "Preview paused"
}

// The apply button's menu when it is held down.
resource 'CMNU' 19000 {
    id 19000 title "Apply"
    item "Apply" command 19001
    item "Apply Merged with the Primary Shader" command 19002
}

// The modules: both edit in the shader editor's window (View 9700).
resource 'Modu' 9700 {
    family 'modu' id 'shed' name "Shader Editor" name2 "Shaders" window 9700 mbar 11005 toolbar 0
    prefmap 9700 prefview 0 prfs 9700 key '****' flags 0 version "1.0" info "Edits shaders"
    option 0 contextmenu 0 startup 0
}

resource 'Modu' 9701 {
    family 'modu' id 'shdd' name "Shader Document Editor" name2 "Shaders" window 9700 mbar 11005
    toolbar 0 prefmap 9700 prefview 0 prfs 9700 key '****' flags 0 version "1.0"
    info "Edits shader documents" option 0 contextmenu 0 startup 0
}

// The editor's window: in the client view 'CliV' the main preview 'PRVW' (drawn on the thread of
// its 'bgad' adorner) with the apply and use buttons under it, the parameter panel holder 'VAR '
// beside them (it holds the shown node's editor view: the edited root's view is the tree editor
// 'EDIT') and, kept at its distance from the bottom, the group 'bbbb' with the auto-apply box and
// the destination text.
resource 'View' 9700 {
    version 1
    object "TShEditWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 80 120  point32 400 440  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, close box and resizable; title 'STR#' 9750/1
        short 8  ostype '    '  byte 0xC0  byte 0x00  short 9750  short 1
        short 1
        object "KView" {
            ostype 'CliV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 400 440  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 5
            object "TMainShaderPreview" {
                ostype 'PRVW'  boolean true  long 32767  short 0
                short 1  point32 8 8  point32 64 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null
                object "KDrawerList" {
                    short 0  short 0  long 0  long 1
                    byte 64  object "BGAdorner" { ostype 'bgad'  byte 1 }
                }
                long 0  ostype '    '
                short 0
            }
            object "TShaderApplyButton" {
                ostype 'APLY'  boolean true  long 32767  short 0
                short 1  point32 80 8  point32 20 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 0  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0  short 9751  short 3
                short 0
            }
            object "KCheckBox" {
                ostype 'USE '  boolean true  long 32767  short 0
                short 1  point32 106 8  point32 18 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9751  short 4
                short 0
            }
            object "KView" {
                ostype 'VAR '  boolean true  long 32767  short 0
                short 1  point32 8 80  point32 336 352  byte 1 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KView" {
                ostype 'bbbb'  boolean true  long 32767  short 0
                short 1  point32 352 0  point32 40 440  byte 4 byte 1
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KCheckBox" {
                    ostype 'AUTO'  boolean true  long 32767  short 0
                    short 1  point32 10 8  point32 18 170  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 9751  short 5
                    short 0
                }
                object "KStaticText" {
                    ostype 'DEST'  boolean true  long 32767  short 0
                    short 1  point32 12 190  point32 16 240  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 9751  short 1
                    short 0
                }
            }
        }
    }
}

// The previews of the render-effect and gel choosers (a chooser's user value names one): each
// draws on the thread of its 'BGcc' adorner. 9761 the background (all directions, twice as wide
// as high), 9762 the backdrop, 9763 the atmosphere, 9764 the gel.
resource 'View' 9761 {
    version 1
    object "TBackgroundPreview" {
        ostype 'PRVW'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 32 64  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 64  object "CoChPreviewBGAdorner" { ostype 'BGcc'  byte 1 }
        }
        long 0  ostype '    '
        short 0
    }
}

resource 'View' 9762 {
    version 1
    object "TBackdropPreview" {
        ostype 'PRVW'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 48 64  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 64  object "CoChPreviewBGAdorner" { ostype 'BGcc'  byte 1 }
        }
        long 0  ostype '    '
        short 0
    }
}

resource 'View' 9763 {
    version 1
    object "TAtmoPreview" {
        ostype 'PRVW'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 64 64  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 64  object "CoChPreviewBGAdorner" { ostype 'BGcc'  byte 1 }
        }
        long 0  ostype '    '
        short 0
    }
}

resource 'View' 9764 {
    version 1
    object "TGelPreview" {
        ostype 'PRVW'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 64 64  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 64  object "CoChPreviewBGAdorner" { ostype 'BGcc'  byte 1 }
        }
        long 0  ostype '    '
        short 0
    }
}

// The preferences record, in its field order: apply mode, system colour dialog, texture map
// mode, keep the preview running (32 bits each), the node views' two don't-ask-again flags.
resource 'pMAP' 9700 {
    code 'aplm' 'long' long 0 pstring 32 "Apply mode"
    code 'ccpr' 'long' long 0 pstring 32 "System colour dialog"
    code 'tmap' 'long' long 0 pstring 32 "Texture map mode"
    code 'kprv' 'long' long 0 pstring 32 "Keep preview running"
    code 'ask1' 'shrt' long 0 pstring 32 "Skip replace alert"
    code 'ask2' 'shrt' long 0 pstring 32 "Skip delete alert"
}

resource 'prfs' 9700 {
    "aplm 1\r\n" "ccpr 0\r\n" "tmap 0\r\n" "kprv 0\r\n" "ask1 0\r\n" "ask2 0\r\n"
}

// The editor's menu bar: the component menu (filled by the editor) and its commands.
resource 'MBAR' 11005 { 10 11006 }

resource 'CMNU' 10 {
    id 10 title "Component"
}

resource 'CMNU' 11006 {
    id 11006 title "Shader"
    item "Edit Node" command 9701
    item "Channel Overview" command 9702
    separator
    item "Flat Previews" command 9703
    item "Rendered Previews" command 9704
    separator
    item "Go Back" command 9705
    item "Go Into" command 9706
    item "Show Parameters" command 9707
    separator
    item "No Destination" command 9711
    item "Apply to 3D Paint" command 9713
    item "Follow Shaders" command 9714
    item "Apply Automatically" command 9715
    separator
    item "Clear Node" command 106
}

// The editor's popup menu.
resource 'CMNU' 9706 {
    id 9706 title "Shader Editor"
    item "Go Back" command 9705
    item "Go Into" command 9706
    separator
    item "Show Parameters" command 9707
    item "Follow Shaders" command 9714
    item "Apply Automatically" command 9715
}

// The socket menu of the node views: its first three items, then the shader components.
resource 'CMNU' 12 {
    id 12 title "Socket"
    item "Go Into" command 9706
    item "Go Back" command 9705
    item "Clear" command 106
}

// The message of a view that is empty.
resource 'STR#' 9921 {
    "No shader"
}

// The placeholder of a node below the display depth: its preview, 32 x 32 pixels.
resource 'View' 9710 {
    version 1
    object "TShaderPreview" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 32 32  byte 5 byte 5
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}

// The node view of a plug-in shader: the component's native panel in 'PFDG'; the view takes the
// panel's size.
resource 'View' 9931 {
    version 1
    object "TExternalShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KPlatformDlogView" {
            ostype 'PFDG'  boolean true  long 0  short 0
            short 1  point32 0 0  point32 20 20  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 0  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
    }
}

// The questions of a socket offered a node of another kind (^0: the channel's name). 9706 and
// 9707 can be switched off with 'SKIP'. Texts: title, message, check box, OK, Cancel.
resource 'STR#' 9706 {
    "Shader Editor"
    "The ^0 socket wants a value. Use the colour or vector as a value?"
    "Do not ask again"
    "OK"
    "Cancel"
}

resource 'STR#' 9707 {
    "Shader Editor"
    "The ^0 socket wants a colour. Use the vector as a colour?"
    "Do not ask again"
    "OK"
    "Cancel"
}

resource 'STR#' 9709 {
    "Shader Editor"
    "The ^0 socket wants a vector that varies over the surface. Use this constant value?"
    ""
    "OK"
    "Cancel"
}

resource 'View' 9706 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 136 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9706/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9706  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9706  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9706  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9706  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9706  short 4
            short 0
        }
    }
}

resource 'View' 9707 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 136 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9707/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9707  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9707  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9707  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9707  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9707  short 4
            short 0
        }
    }
}

resource 'View' 9709 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 136 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9709/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9709  short 1
        short 3
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9709  short 2
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9709  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9709  short 4
            short 0
        }
    }
}

// The tree editor's node views. Sockets are labelled from 'STR#' 9924 and framed by a
// THostViewAdorner (left out around operator views); every id the views look up is here.
resource 'STR#' 9924 { "A" "B" "Mix" "Shader A" "Shader B" "White is transparent" }
// The value node: its value x 100 on a whole-number slider of 0 to 100.
resource 'View' 9904 {
    version 1
    object "TValueShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 130  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TSlider" {
            ostype 'VALU'  boolean true  long 32767  short 0
            short 1  point32 5 5  point32 20 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 2003  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 0  long 0  long 100
            short 0
        }
    }
}
// The colour node: its colour button, edited in the shared colour window (a framable button has
// no message of its own: a chosen colour arrives as its 1600).
resource 'View' 9901 {
    version 1
    object "TPlainColorShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 60  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TFramableColorButton" {
            ostype 'COLR'  boolean true  long 32767  short 0
            short 1  point32 5 5  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 0  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
    }
}
// The two-operand operators: sockets 'LEFT' and 'RGHT' under the node's label.
resource 'View' 9920 {
    version 1
    object "TNodeShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 90 130  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 2
            byte 90  object "TNodeShAdorner" { ostype 'tree'  byte 1 }
            byte 64  ref 2
        }
        long 0  ostype '    '
        short 2
        object "TShHostView" {
            ostype 'LEFT'  boolean true  long 32767  short 0
            short 1  point32 35 5  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 1
            short 0
        }
        object "TShHostView" {
            ostype 'RGHT'  boolean true  long 32767  short 0
            short 1  point32 35 75  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 2
            short 0
        }
    }
}
// The mixer: sockets 'LEFT', 'RGHT' and the mix factor 'MIX '.
resource 'View' 9905 {
    version 1
    object "TNodeShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 90 190  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 2
            byte 90  object "TNodeShAdorner" { ostype 'tree'  byte 1 }
            byte 64  ref 2
        }
        long 0  ostype '    '
        short 3
        object "TShHostView" {
            ostype 'LEFT'  boolean true  long 32767  short 0
            short 1  point32 35 5  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 1
            short 0
        }
        object "TShHostView" {
            ostype 'RGHT'  boolean true  long 32767  short 0
            short 1  point32 35 70  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 2
            short 0
        }
        object "TShHostView" {
            ostype 'MIX '  boolean true  long 32767  short 0
            short 1  point32 35 135  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 3
            short 0
        }
    }
}

// The questions of a complex shader's view (^0: the channel's name): a whole shader's channel node
// offered for the channel (9705, can be switched off with 'SKIP'), and a whole shader whose
// channel is empty (9708). Texts: title, message, check box, OK, Cancel.
resource 'STR#' 9705 {
    "Shader Editor"
    "Use the ^0 channel of the dropped shader?"
    "Do not ask again"
    "OK"
    "Cancel"
}

resource 'STR#' 9708 {
    "Shader Editor"
    "The dropped shader has nothing in its ^0 channel."
    ""
    "OK"
    "Cancel"
}

resource 'View' 9705 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 136 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9705/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9705  short 1
        short 4
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9705  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 14  point32 18 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9705  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9705  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9705  short 4
            short 0
        }
    }
}

resource 'View' 9708 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 136 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9708/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9708  short 1
        short 3
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 48 332  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9708  short 2
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9708  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9708  short 4
            short 0
        }
    }
}

// The channel tabs of a complex shader's view: no pages.
resource 'TABS' 9910 {
    short 8
    short -1  pstring "Colour"  short -1
    short -1  pstring "Specular"  short -1
    short -1  pstring "Diffuse"  short -1
    short -1  pstring "Bump"  short -1
    short -1  pstring "Reflection"  short -1
    short -1  pstring "Transparency"  short -1
    short -1  pstring "Channel 7"  short -1
    short -1  pstring "Channel 8"  short -1
}

// The complex shader: the channel tabs 'CHNL' over the scroller 'SCRL' (the drop target of the
// channel shown) holding the main socket 'HOST' (and, on the bump channel, the bump panel 9926
// above it).
resource 'View' 9910 {
    version 1
    object "TCompositeShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 320  byte 1 byte 1
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "TChannelsView" {
            ostype 'CHNL'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 320  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 9910  ostype '    '
            short 0
        }
        object "THostScroller" {
            ostype 'SCRL'  boolean true  long 32767  short 0
            short 1  point32 30 0  point32 230 320  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype '    '  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TShHostView" {
                ostype 'HOST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 100 100  byte 5 byte 5
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  byte 0  short 0  short -1  short 0
                short 0
            }
        }
    }
}

// The bump panel of a complex shader's view: the amplitude on its slider (16.16, two decades
// each way around 1.0).
resource 'View' 9926 {
    version 1
    object "KView" {
        ostype 'SPEC'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TBumpAmplitudeSlider" {
            ostype 'VALU'  boolean true  long 32767  short 0
            short 1  point32 5 5  point32 20 210  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 2008  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 65536  long -65536  long 65536
            short 0
        }
    }
}

// The image map node: its texture map panel 'MAPV' and the transparent key 'WHIT'.
resource 'View' 9903 {
    version 1
    object "TMapShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 220 210  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "TTextureMapView" {
            ostype 'MAPV'  boolean true  long 32767  short 0
            short 1  point32 5 5  point32 190 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 12
            object "TMapOffscrVw" {
                ostype 'IMAG'  boolean true  long 32767  short 0
                short 1  point32 5 5  point32 64 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KStaticText" {
                ostype 'ISIZ'  boolean true  long 32767  short 0
                short 1  point32 8 75  point32 14 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'IDEP'  boolean true  long 32767  short 0
                short 1  point32 26 75  point32 14 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
            object "KButton" {
                ostype 'FLPH'  boolean true  long 32767  short 0
                short 1  point32 75 5  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 1
                short 0
            }
            object "KButton" {
                ostype 'FLPV'  boolean true  long 32767  short 0
                short 1  point32 75 70  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 2
                short 0
            }
            object "KButton" {
                ostype 'ROTA'  boolean true  long 32767  short 0
                short 1  point32 75 135  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 3
                short 0
            }
            object "KCheckBox" {
                ostype 'TILE'  boolean true  long 32767  short 0
                short 1  point32 101 5  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 4
                short 0
            }
            object "KView" {
                ostype 'TILV'  boolean true  long 32767  short 0
                short 1  point32 99 70  point32 22 125  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KEditNumber" {
                    ostype 'SIZH'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 22 55  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 5  long 0
                    long 1  long 1  long 100
                    short 0
                }
                object "KEditNumber" {
                    ostype 'SIZV'  boolean true  long 32767  short 0
                    short 1  point32 0 65  point32 22 55  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 5  long 0
                    long 1  long 1  long 100
                    short 0
                }
            }
            object "KCheckBox" {
                ostype 'SEAM'  boolean true  long 32767  short 0
                short 1  point32 125 5  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 5
                short 0
            }
            object "KCheckBox" {
                ostype 'INVC'  boolean true  long 32767  short 0
                short 1  point32 125 100  point32 16 95  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 6
                short 0
            }
            object "KCheckBox" {
                ostype 'INTP'  boolean true  long 32767  short 0
                short 1  point32 145 5  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9728  short 7
                short 0
            }
            object "TSlider" {
                ostype 'BRIT'  boolean true  long 32767  short 0
                short 1  point32 165 5  point32 20 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 1  long 0  long 65536  long 0  long 196608
                short 0
            }
        }
        object "KCheckBox" {
            ostype 'WHIT'  boolean true  long 32767  short 0
            short 1  point32 198 5  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9924  short 6
            short 0
        }
    }
}

// The movie map node: its movie map panel 'MAPV' (the player 'MOPL', the frame button 'MORE')
// and the transparent key 'WHIT'.
resource 'View' 9909 {
    version 1
    object "TMapShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 245 210  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "TMovieMapView" {
            ostype 'MAPV'  boolean true  long 32767  short 0
            short 1  point32 5 5  point32 215 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 13
            object "TMoviePlayerView" {
                ostype 'MOPL'  boolean true  long 32767  short 0
                short 1  point32 5 5  point32 90 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 1
                object "KView" {
                    ostype 'MARE'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 64 120  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 1
                    object "TMovieView" {
                        ostype 'MOVI'  boolean true  long 32767  short 0
                        short 1  point32 0 0  point32 64 120  byte 4 byte 4
                        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                        short -1  short 1  null  null  long 0  ostype '    '
                        short 0
                    }
                }
            }
            object "KStaticText" {
                ostype 'ISIZ'  boolean true  long 32767  short 0
                short 1  point32 8 130  point32 14 70  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'IDEP'  boolean true  long 32767  short 0
                short 1  point32 26 130  point32 14 70  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
            object "KButton" {
                ostype 'MORE'  boolean true  long 32767  short 0
                short 1  point32 50 130  point32 20 65  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 8
                short 0
            }
            object "KButton" {
                ostype 'FLPH'  boolean true  long 32767  short 0
                short 1  point32 100 5  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 1
                short 0
            }
            object "KButton" {
                ostype 'FLPV'  boolean true  long 32767  short 0
                short 1  point32 100 70  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 2
                short 0
            }
            object "KButton" {
                ostype 'ROTA'  boolean true  long 32767  short 0
                short 1  point32 100 135  point32 20 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9728  short 3
                short 0
            }
            object "KCheckBox" {
                ostype 'TILE'  boolean true  long 32767  short 0
                short 1  point32 126 5  point32 16 60  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 4
                short 0
            }
            object "KView" {
                ostype 'TILV'  boolean true  long 32767  short 0
                short 1  point32 124 70  point32 22 125  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KEditNumber" {
                    ostype 'SIZH'  boolean true  long 32767  short 0
                    short 1  point32 0 0  point32 22 55  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 5  long 0
                    long 1  long 1  long 100
                    short 0
                }
                object "KEditNumber" {
                    ostype 'SIZV'  boolean true  long 32767  short 0
                    short 1  point32 0 65  point32 22 55  byte 4 byte 4
                    boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                    byte 0  byte 0  short 0  short -1  short 0
                    short 5  long 0
                    long 1  long 1  long 100
                    short 0
                }
            }
            object "KCheckBox" {
                ostype 'SEAM'  boolean true  long 32767  short 0
                short 1  point32 150 5  point32 16 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 5
                short 0
            }
            object "KCheckBox" {
                ostype 'INVC'  boolean true  long 32767  short 0
                short 1  point32 150 100  point32 16 95  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 6
                short 0
            }
            object "KCheckBox" {
                ostype 'INTP'  boolean true  long 32767  short 0
                short 1  point32 170 5  point32 16 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9728  short 7
                short 0
            }
            object "TSlider" {
                ostype 'BRIT'  boolean true  long 32767  short 0
                short 1  point32 190 5  point32 20 190  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 1  long 0  long 65536  long 0  long 196608
                short 0
            }
        }
        object "KCheckBox" {
            ostype 'WHIT'  boolean true  long 32767  short 0
            short 1  point32 223 5  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9924  short 6
            short 0
        }
    }
}

// The map panels' texts: the option controls, the frame button, the storage dialog and the map
// popup's items.
resource 'STR#' 9728 {
    "Flip H"
    "Flip V"
    "Rotate"
    "Tile"
    "Seamless"
    "Invert"
    "Interpolate"
    "Frame..."
    "Map Storage"
    "Store the image in the scene"
    "Refer to the image file"
    "OK"
    "Cancel"
}

// The map popup: open, save, acquire, export and filter (items 1, 2, 4, 5, 7; TMapWithPopupView
// turns them into the panel's commands 22, 9722, 9723, 9724, 9726).
resource 'CMNU' 9727 {
    id 9727 title "Map"
    item "Open Image..." command 0
    item "Save Image..." command 0
    separator
    item "Acquire..." command 0
    item "Export..." command 0
    separator
    item "Filter..." command 0
}

// A texture map panel 'MAPV' with the map popup 'MPOP' and its icon 'mico'.
resource 'View' 9727 {
    version 1
    object "TMapWithPopupView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 105 210  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "TTextureMapView" {
            ostype 'MAPV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 75 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            object "TMapOffscrVw" {
                ostype 'IMAG'  boolean true  long 32767  short 0
                short 1  point32 5 5  point32 64 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KStaticText" {
                ostype 'ISIZ'  boolean true  long 32767  short 0
                short 1  point32 8 75  point32 14 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype 'IDEP'  boolean true  long 32767  short 0
                short 1  point32 26 75  point32 14 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 1  short 0  short -1  short 0
                short 0
            }
        }
        object "KPopupView" {
            ostype 'MPOP'  boolean true  long 32767  short 0
            short 1  point32 80 30  point32 22 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9727  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KView" {
            ostype 'mico'  boolean true  long 32767  short 0
            short 1  point32 80 5  point32 20 20  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The map file dialog's storage options: inside the scene ('intn') or a reference to the file
// ('extn').
resource 'View' 6013 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 130 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9728  short 9
        short 3
        object "KGroupView" {
            ostype 'CLUS'  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 70 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9728  short 9
            short 2
            object "KRadio" {
                ostype 'intn'  boolean true  long 32767  short 0
                short 1  point32 20 10  point32 16 230  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9728  short 10
                short 0
            }
            object "KRadio" {
                ostype 'extn'  boolean true  long 32767  short 0
                short 1  point32 42 10  point32 16 230  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9728  short 11
                short 0
            }
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 94 88  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9728  short 13
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 94 172  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9728  short 12
            short 0
        }
    }
}

// The global mixer: its main socket 'HOST' shows the mixer itself (9925) or, around a node that
// is not a whole shader, the mixer with that node in its 'shst' (9907).
resource 'View' 9906 {
    version 1
    object "TGlobalMixerShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 160 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TShHostView" {
            ostype 'HOST'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 150 250  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 4
            short 0
        }
    }
}

// The global mixer itself: the two whole shaders and the mix factor.
resource 'View' 9925 {
    version 1
    object "TSubNodeShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 90 190  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 2
            byte 90  object "TNodeShAdorner" { ostype 'tree'  byte 1 }
            byte 64  ref 2
        }
        long 0  ostype '    '
        short 3
        object "TShHostView" {
            ostype 'LEFT'  boolean true  long 32767  short 0
            short 1  point32 35 5  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 4
            short 0
        }
        object "TShHostView" {
            ostype 'RGHT'  boolean true  long 32767  short 0
            short 1  point32 35 70  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 5
            short 0
        }
        object "TShHostView" {
            ostype 'MIX '  boolean true  long 32767  short 0
            short 1  point32 35 135  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 3
            short 0
        }
    }
}

// The global mixer around a node that is not a whole shader: the node in 'shst'.
resource 'View' 9907 {
    version 1
    object "TSubNodeShView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 90 70  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 2
            byte 90  object "TNodeShAdorner" { ostype 'tree'  byte 1 }
            byte 64  ref 2
        }
        long 0  ostype '    '
        short 1
        object "TShHostView" {
            ostype 'shst'  boolean true  long 32767  short 0
            short 1  point32 35 5  point32 50 50  byte 5 byte 5
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            object "KDrawerList" {
                short 0  short 0  long 0  long 2
                byte 20  object "THostViewAdorner" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9924  short 1
            short 0
        }
    }
}

// The question of an operator node view whether a node should be inserted or replace ('CLUS':
// 'NSRT' inserts). Texts: title, cluster title, insert, replace, OK, Cancel.
resource 'STR#' 9930 {
    "Shader Editor"
    "Put the node"
    "Insert it"
    "Replace the node there"
    "OK"
    "Cancel"
}

resource 'View' 9930 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 130 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9930/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9930  short 1
        short 3
        object "KGroupView" {
            ostype 'CLUS'  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 70 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9930  short 2
            short 2
            object "KRadio" {
                ostype 'NSRT'  boolean true  long 32767  short 0
                short 1  point32 20 10  point32 16 210  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9930  short 3
                short 0
            }
            object "KRadio" {
                ostype 'RPLC'  boolean true  long 32767  short 0
                short 1  point32 42 10  point32 16 210  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9930  short 4
                short 0
            }
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 94 88  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9930  short 6
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 94 172  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9930  short 5
            short 0
        }
    }
}
// The name of a node's parameter change in the Undo and Redo texts.
resource 'STR ' 9742 { "Shader Change" }
