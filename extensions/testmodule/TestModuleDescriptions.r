// The test module's descriptions in the ".DTA" layout, compiled to "TestModuleDescriptions.DTA"
// beside the module (a name the host never pairs with it): the tests copy it beside a copy of the
// module. One COM component, a light of family 'test', described by 'COMP' 300 and its GUIDs
// 'GUID' 300.

resource 'COMP' 300 {
    code 'lite' 'test'     // 0: family and type
    pstring 64 "Test light"  // 8: name, in a 64-byte field
    pstring 64 ""            // 72: second name, in a 64-byte field
    long 0x42              // 136: flags
    pstring 32 "1.0"         // 140: version, in a 32-byte field
    pstring 256 "A light of the test module"  // 172: description, in a 256-byte field
    long 2                 // 428: API level
}

// The interface, then the class: each as Data1, Data2, Data3 big-endian and the eight bytes.
resource 'GUID' 300 {
    long 0x6E3A61C0  short 0x1F2B 0x4C7D  hex "9A105C0F00D1E502"
    long 0x6E3A61C0  short 0x1F2B 0x4C7D  hex "9A105C0F00D1E501"
}
