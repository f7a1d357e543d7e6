// The test module's resource image, read when no ".DTA" lies beside it: the same light of family
// 'test' as its ".DTA" descriptions, in the image's own records (NUL-terminated texts,
// little-endian numbers).

resource 'COMP' 300 {
    code 'lite' 'test'
    cstring "Test light"  cstring ""  cstring "1.0"  cstring "A light of the test module"
    hex "02 00 00 00"      // API level
}

// The class id, then the interface id: Data1, Data2, Data3 little-endian and the eight bytes.
resource 'GUID' 300 {
    hex "C0 61 3A 6E  2B 1F  7D 4C  9A 10 5C 0F 00 D1 E5 01"
    hex "C0 61 3A 6E  2B 1F  7D 4C  9A 10 5C 0F 00 D1 E5 02"
}

// No parameters: an empty map (the component's instances read it when they are made).
resource 'PMAP' 300 { hex "00 00" }
