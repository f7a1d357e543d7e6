// The render queue window (Rendering): its layout 'View' 1021, the sections of its collapsible
// list, the details of a job ('View' 1022), the pane of a job not yet started ('View' 5505), the
// job popup and the texts; and the render settings presets' dialogs (19200 and 19300).
//
// 'STR#' 1021: the 21 labels of the details, in the order of the fields, then the window's
// title, the titles of 'LOAD', 'SAVE' and 'SAVT', the sections' titles and the text of 5505.
// 'STR#' 19200: the save dialog's texts.

resource 'STR#' 1021 {
    "Scene file:"
    "Result:"
    "Started:"
    "Elapsed:"
    "Remaining:"
    "Frame:"
    "Last frame:"
    "Average frame:"
    "Frames left:"
    "Renderer:"
    "Width:"
    "Height:"
    "Resolution:"
    "Animation start:"
    "Animation end:"
    "Frames:"
    "Frame rate:"
    "Camera:"
    "Output file:"
    "File format:"
    "Disk space:"
    "Render Queue"
    "L&oad..."
    "Sa&ve..."
    "&Report..."
    "Job"
    "Renderer"
    "Shown once the job has started."
}

// The job popup 'pop_': item 1 the job the queue is at, item 2 the selected job.
resource 'CMNU' 1021 {
    id 1021 title "Job"
    item "Running Job" command 0
    item "Selected Job" command 0
}

// The sections of 'CLST': the details, then the renderer's pane (5505 until a job started).
resource 'CLPS' 1021 {
    short 2
    short 1022  pstring "Job"  short 0
    short 5505  pstring "Renderer"  short 0
}

// The details of a job: per field a label (the lower-case id, right-justified) and the field.
resource 'View' 1022 {
    version 1
    object "KView" {
        ostype 'DETL'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 276 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 42
        object "KStaticText" {
            ostype 'scfi'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 1
            short 0
        }
        object "KStaticText" {
            ostype 'SCFI'  boolean true  long 32767  short 0
            short 1  point32 0 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'rest'  boolean true  long 32767  short 0
            short 1  point32 13 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 2
            short 0
        }
        object "KStaticText" {
            ostype 'REST'  boolean true  long 32767  short 0
            short 1  point32 13 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'stti'  boolean true  long 32767  short 0
            short 1  point32 26 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'STTI'  boolean true  long 32767  short 0
            short 1  point32 26 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'elti'  boolean true  long 32767  short 0
            short 1  point32 39 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'ELTI'  boolean true  long 32767  short 0
            short 1  point32 39 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'tire'  boolean true  long 32767  short 0
            short 1  point32 52 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 5
            short 0
        }
        object "KStaticText" {
            ostype 'TIRE'  boolean true  long 32767  short 0
            short 1  point32 52 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'frnu'  boolean true  long 32767  short 0
            short 1  point32 65 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 6
            short 0
        }
        object "KStaticText" {
            ostype 'FRNU'  boolean true  long 32767  short 0
            short 1  point32 65 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'laft'  boolean true  long 32767  short 0
            short 1  point32 78 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 7
            short 0
        }
        object "KStaticText" {
            ostype 'LAFT'  boolean true  long 32767  short 0
            short 1  point32 78 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'avft'  boolean true  long 32767  short 0
            short 1  point32 91 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 8
            short 0
        }
        object "KStaticText" {
            ostype 'AVFT'  boolean true  long 32767  short 0
            short 1  point32 91 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'refr'  boolean true  long 32767  short 0
            short 1  point32 104 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 9
            short 0
        }
        object "KStaticText" {
            ostype 'REFR'  boolean true  long 32767  short 0
            short 1  point32 104 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'rend'  boolean true  long 32767  short 0
            short 1  point32 117 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 10
            short 0
        }
        object "KStaticText" {
            ostype 'REND'  boolean true  long 32767  short 0
            short 1  point32 117 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'widt'  boolean true  long 32767  short 0
            short 1  point32 130 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 11
            short 0
        }
        object "KStaticText" {
            ostype 'WIDT'  boolean true  long 32767  short 0
            short 1  point32 130 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'heig'  boolean true  long 32767  short 0
            short 1  point32 143 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 12
            short 0
        }
        object "KStaticText" {
            ostype 'HEIG'  boolean true  long 32767  short 0
            short 1  point32 143 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'dpi_'  boolean true  long 32767  short 0
            short 1  point32 156 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 13
            short 0
        }
        object "KStaticText" {
            ostype 'DPI_'  boolean true  long 32767  short 0
            short 1  point32 156 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'asti'  boolean true  long 32767  short 0
            short 1  point32 169 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 14
            short 0
        }
        object "KStaticText" {
            ostype 'ASTI'  boolean true  long 32767  short 0
            short 1  point32 169 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'aeti'  boolean true  long 32767  short 0
            short 1  point32 182 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 15
            short 0
        }
        object "KStaticText" {
            ostype 'AETI'  boolean true  long 32767  short 0
            short 1  point32 182 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'nufr'  boolean true  long 32767  short 0
            short 1  point32 195 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 16
            short 0
        }
        object "KStaticText" {
            ostype 'NUFR'  boolean true  long 32767  short 0
            short 1  point32 195 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'frra'  boolean true  long 32767  short 0
            short 1  point32 208 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 17
            short 0
        }
        object "KStaticText" {
            ostype 'FRRA'  boolean true  long 32767  short 0
            short 1  point32 208 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'cana'  boolean true  long 32767  short 0
            short 1  point32 221 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 18
            short 0
        }
        object "KStaticText" {
            ostype 'CANA'  boolean true  long 32767  short 0
            short 1  point32 221 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'fina'  boolean true  long 32767  short 0
            short 1  point32 234 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 19
            short 0
        }
        object "KStaticText" {
            ostype 'FINA'  boolean true  long 32767  short 0
            short 1  point32 234 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'fifo'  boolean true  long 32767  short 0
            short 1  point32 247 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 20
            short 0
        }
        object "KStaticText" {
            ostype 'FIFO'  boolean true  long 32767  short 0
            short 1  point32 247 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'disp'  boolean true  long 32767  short 0
            short 1  point32 260 0  point32 13 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short 1021  short 21
            short 0
        }
        object "KStaticText" {
            ostype 'DISP'  boolean true  long 32767  short 0
            short 1  point32 260 100  point32 13 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}

// The renderer's pane of a job that has not started.
resource 'View' 5505 {
    version 1
    object "KView" {
        ostype 'NRDR'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 4 0  point32 26 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1021  short 28
            short 0
        }
    }
}

// The render queue window: a resizable document window with a close box, kept when closed.
// 'ROOT' holds the list with its column titles ('LEFT'), the split bar 'SPLT', the job popup
// and the sections ('TOPV'), and the buttons ('BOTO'). View coordinates are {v, h}.
resource 'View' 1021 {
    version 1
    object "TBatchQueueWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 40 40  point32 584 730  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, target the list, close box and resizable,
        // centred; title 'STR#' 1021/22
        short 8  ostype 'LIST'  byte 0xC0  byte 0x30  short 1021  short 22
        short 1
        object "TEVQueueView" {
            ostype 'ROOT'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 552 724  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 4
            object "KView" {
                ostype 'LEFT'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 512 380  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 4
                object "KStaticText" {
                    ostype 'SCNF'  boolean true  long 32767  short 0
                    short 1  point32 8 12  point32 16 120  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 3065  short 7
                    short 0
                }
                object "KStaticText" {
                    ostype 'IMGF'  boolean true  long 32767  short 0
                    short 1  point32 8 140  point32 16 120  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 3065  short 8
                    short 0
                }
                object "KStaticText" {
                    ostype 'STTS'  boolean true  long 32767  short 0
                    short 1  point32 8 270  point32 16 100  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  byte 0  short 0  short 3065  short 9
                    short 0
                }
                object "TQueueListView" {
                    ostype 'LIST'  boolean true  long 32767  short 0
                    short 1  point32 28 8  point32 476 364  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    short 0  short 1  short 0  short 364  short 0  short 0  byte 0  byte 0  byte 0
                    short -1  byte 0
                    short 0
                }
            }
            object "KSplitBarView" {
                ostype 'SPLT'  boolean true  long 32767  short 0
                short 1  point32 0 380  point32 512 4  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            object "KView" {
                ostype 'TOPV'  boolean true  long 32767  short 0
                short 1  point32 0 384  point32 512 340  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 2
                object "KPopupView" {
                    ostype 'pop_'  boolean true  long 32767  short 0
                    short 1  point32 8 8  point32 22 200  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 1021  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                    short 0
                }
                object "KCollapsibleListView" {
                    ostype 'CLST'  boolean true  long 32767  short 0
                    short 1  point32 36 0  point32 476 340  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 1021  ostype '    '
                    short 0
                }
            }
            object "KView" {
                ostype 'BOTO'  boolean true  long 32767  short 0
                short 1  point32 512 0  point32 40 724  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 9
                object "KButton" {
                    ostype 'ADD_'  boolean true  long 32767  short 0
                    short 1  point32 8 4  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 3065  short 3
                    short 0
                }
                object "KButton" {
                    ostype 'DEL_'  boolean true  long 32767  short 0
                    short 1  point32 8 84  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 3065  short 4
                    short 0
                }
                object "KButton" {
                    ostype 'CLEA'  boolean true  long 32767  short 0
                    short 1  point32 8 164  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 3065  short 5
                    short 0
                }
                object "KButton" {
                    ostype 'SETT'  boolean true  long 32767  short 0
                    short 1  point32 8 244  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 3065  short 6
                    short 0
                }
                object "KButton" {
                    ostype 'LAUN'  boolean true  long 32767  short 0
                    short 1  point32 8 324  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 1600  short 4
                    short 0
                }
                object "KButton" {
                    ostype 'PAUS'  boolean true  long 32767  short 0
                    short 1  point32 8 404  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 1600  short 5
                    short 0
                }
                object "KButton" {
                    ostype 'LOAD'  boolean true  long 32767  short 0
                    short 1  point32 8 484  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 1021  short 23
                    short 0
                }
                object "KButton" {
                    ostype 'SAVE'  boolean true  long 32767  short 0
                    short 1  point32 8 564  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 1021  short 24
                    short 0
                }
                object "KButton" {
                    ostype 'SAVT'  boolean true  long 32767  short 0
                    short 1  point32 8 644  point32 24 72  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    short 1021  short 25
                    short 0
                }
            }
        }
    }
}

resource 'STR#' 19200 {
    "Save Render Settings"
    "Name:"
    "Comment:"
    "Store the animation range"
    "Store the camera"
    "OK"
    "Cancel"
}

// The save dialog: the preset's name 'NAME' and comment 'comt'; 'pipo' stores the animation
// range, 'came' the camera; 'ok  ' saves, 'cncl' leaves.
resource 'View' 19200 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 240 320  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'NAME', freed on close, centred
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 19200  short 1
        short 8
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 14 12  point32 14 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 19200  short 2
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 12 86  point32 22 222  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 44 12  point32 14 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 19200  short 3
            short 0
        }
        object "KEditText" {
            ostype 'comt'  boolean true  long 32767  short 0
            short 1  point32 42 86  point32 66 222  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 1  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KCheckBox" {
            ostype 'pipo'  boolean true  long 32767  short 0
            short 1  point32 118 86  point32 14 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 19200  short 4
            short 0
        }
        object "KCheckBox" {
            ostype 'came'  boolean true  long 32767  short 0
            short 1  point32 138 86  point32 14 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 19200  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 178 132  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 19200  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 178 224  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 19200  short 7
            short 0
        }
    }
}

// The load and delete dialogs: the text 'toto', the presets in 'LIST', the selected one's
// comment in 'comt'; 'ok  ' loads or deletes the selected preset, 'cncl' leaves. The title and
// the text are items 8 and 9 (load) or 10 and 11 (delete) of 'STR#' 5120.
resource 'View' 19300 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 310 276  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'LIST', freed on close, centred
        short 1  ostype 'LIST'  byte 0x10  byte 0x30  short 5120  short 8
        short 5
        object "KStaticText" {
            ostype 'toto'  boolean true  long 32767  short 0
            short 1  point32 8 12  point32 16 252  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KRSettingsListView" {
            ostype 'LIST'  boolean true  long 32767  short 0
            short 1  point32 30 12  point32 144 252  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1  short 1  short 16  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
        object "KStaticText" {
            ostype 'comt'  boolean true  long 32767  short 0
            short 1  point32 180 12  point32 56 252  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 248 94  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1703  short 4
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 248 184  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1703  short 5
            short 0
        }
    }
}

