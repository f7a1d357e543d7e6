// Entries 1 and 3 of a filter library without entry 2: the scan stops at the missing id.
resource 'PIMI' 1 { byte 4 0  byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 }
resource '8BFM' 1 { byte 0 0  cstring "Scan One" }
resource 'PIMI' 3 { byte 4 0  byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 }
resource '8BFM' 3 { byte 0 0  cstring "Scan Three" }
