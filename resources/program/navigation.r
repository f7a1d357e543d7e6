// The camera window's navigation control: its sixteen hot regions in the control's coordinates
// (a picture of three 48 x 48 groups: turn in place, pan, orbit). A first value that is not read,
// then top, left, bottom, right of each region; within a group the regions are -y (top middle),
// -x (left middle), +y (bottom middle), +x (right middle), -z (top left) and +z (bottom right).
resource 'nrct' 9400 {
    short 0
    short 0 short 16 short 16 short 32
    short 16 short 0 short 32 short 16
    short 32 short 16 short 48 short 32
    short 16 short 32 short 32 short 48
    short 0 short 0 short 16 short 16
    short 32 short 32 short 48 short 48
    short 0 short 64 short 16 short 80
    short 16 short 48 short 32 short 64
    short 32 short 64 short 48 short 80
    short 16 short 80 short 32 short 96
    short 0 short 48 short 16 short 64
    short 32 short 80 short 48 short 96
    short 0 short 112 short 16 short 128
    short 16 short 96 short 32 short 112
    short 32 short 112 short 48 short 128
    short 16 short 128 short 32 short 144
}
