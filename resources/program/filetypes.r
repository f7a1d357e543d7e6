// The program's file-type table: a record per document or library kind with the extensions
// that belong to it. The image plug-in scan and the import-filter scan load only files listed for
// their kind.
resource 'FTYP' 2000 {
    type '8BAM' "Acquire plug-in" ext 'SO  '
    type '8BEM' "Export plug-in" ext 'SO  '
    type '8BFM' "Filter plug-in" ext 'SO  '
    type '8BIF' "File format plug-in" ext 'SO  '
    type 'FLT3' "Import filter" ext 'FLT '
}
