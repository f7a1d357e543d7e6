// Seed of resource_file_fuzz: one resource of one type.
resource 'STR ' 1 { "x" }
