// Seeds of object_stream_fuzz: each 'View' below, without its resource header, is one seed (a
// version of 0 reads as an empty reference). The classes are those the fuzz target registers:
// "TFuzzNode" (key 'node': long, rect16, pstring, a count of nested references, a link),
// "TFuzzHandler" (key 'view': id, enabled, idle frequency, a count of behaviours), the
// foundation's "TPrintBehavior" (id, enabled, idle frequency) and the key 'prnt', whose class is
// not registered.
resource 'View' 1 {
    version 0
    object "TFuzzNode" {
        long 7  rect16 0 0 20 30  pstring "root"  short 2
        object 'node' { long 1  rect16 1 1 2 2  pstring ""  short 0  ref 1 }
        null
        ref 2
    }
}
resource 'View' 2 {
    version 0
    object 'view' {
        ostype 'hand'  boolean true  long 60  short 3
        object "TPrintBehavior" { ostype 'prnt'  boolean true  long 32767 }
        null
        object 'prtb' { ostype 'prn2'  boolean false  long 0 }
    }
}
resource 'View' 3 {
    version 0
    object 'node' "TFuzzNode" {
        long -1  rect16 -5 -5 5 5  pstring "by key and name"  short 1
        object "" { long 1 long 2 }
        object 'prnt' { long 3 }
    }
}
resource 'View' 4 {
    version 0
    object 'view' {
        ostype 'deep'  boolean true  long 1  short 1
        object 'node' { long 0  rect16 0 0 0 0  pstring "a node is no behaviour"  short 0  null }
    }
}
