// Seed of resource_file_fuzz: the texts a program's resource file holds. String lists with
// platform variants, a string, text styles, the character translation table and error texts
// with their lists (this build's list 1128 first).
resource 'STR#' 200 { "Plain" "@Mac@WWindows@" "@WOnly Windows" "@no variant" "" "Caf\xE9" }
resource 'STR#' 201 { }
resource 'STR#' 9950 { "Extensions" }
resource 'STR ' 128 { "Tessera" }
resource 'STR ' 129 { "@W\x80uro@" }
resource 'TxSt' 2700 { style 1 size 9 color 0 0 0 font "Arial" }
resource 'TxSt' 2701 { style 0 size 12 color 65535 0 0 font "Times New Roman" }
resource 'TRSL' 128 {
    map in 0x80 0x45  map out 0x45 0x80
    replace in 0xE9 "e'"  replace out 0xC6 "AE"
}
resource 'RERR' 128 { range -108 -108 1  range -43 -39 2  range 17001 17004 3 }
resource 'STR#' 128 { "There is not enough memory." "The file was not found." "A number could not be read." }
resource 'RERR' 1128 { range -39 -39 1 }
resource 'STR#' 1128 { "The end of the file was reached." }
resource 'RERR' 129 { range -108 17004 2 }
resource 'STR#' 129 { "Close some windows." "Check the file." }
resource 'RERR' 130 { range 1 32767 1 }
resource 'STR#' 130 { "while reading ^3" }
