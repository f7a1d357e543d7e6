// The parameters of the tests' formula component: the formula and its error as texts, and the
// item numbers last chosen in the three insertion popups.
resource 'PMAP' 9190 {
    code 'form' code 'c255'
    code 'erro' code 'c255'
    code 'OP  ' code 'shrt'
    code 'IN  ' code 'shrt'
    code 'OUT ' code 'shrt'
}
