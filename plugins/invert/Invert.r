// The invert filter's plug-in resources. The information record is in machine byte order
// (little-endian): interface version 4, then 14 bytes the host does not read.
resource 'PIMI' 1 { byte 4 0  byte 0 0 0 0 0 0 0 0 0 0 0 0 0 0 }
resource '8BFM' 1 { byte 0 0  cstring "Invert" }
