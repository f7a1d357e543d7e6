// External modelers and modeler operations: the alert that skips an extension's modeler or
// operation whose descriptor data is damaged.

// "^0" is the component's name. The other modelers and operations are installed.
resource 'ALRT' 9562 { rect 80 100 190 500 items 9562 }
resource 'DITL' 9562 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "The modeler component \"^0\" has damaged data and is not installed." }
    icon { rect 10 20 42 52 id 0 disabled }
}
