// Texts of the framework's formatting of durations.

// The unit words of a duration: hours, minutes, seconds for every value but 1, then the words
// for the value 1.
resource 'STR#' 5401 { "hours" "minutes" "seconds" "hour" "minute" "second" }
