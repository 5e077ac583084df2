// Message texts that more than one command reports, named once. Each is a printf format whose
// arguments are the command word and then the values its name says; script text is only ever an
// argument, never the format.
#pragma once

namespace zorim::msg {

// ---- Variables ----
inline constexpr const char* kVariableNotFound = "%s: Variable '%s' not found\r\n";                // cmd, name
inline constexpr const char* kSubVariableNotFound = "%s %s: Variable '%s' not found\r\n";          // cmd, sub, name
inline constexpr const char* kVariableExists = "%s: Variable '%s' exists\r\n";                     // cmd, name
inline constexpr const char* kVariableAlreadyExists = "%s: Variable '%s' already exists\r\n";      // cmd, name
inline constexpr const char* kVariableTypeNotHandled = "%s: Variable '%s' type %s not handled\r\n";  // cmd, name, type
inline constexpr const char* kTypeNotHandled = "%s: Variable type %s object '%s' not handled\r\n";  // cmd, type, name
inline constexpr const char* kNotFound = "%s: '%s' not found\r\n";                                 // cmd, what
inline constexpr const char* kArrayExists = "%s: Array variable '%s' exists\r\n";                  // cmd, name
inline constexpr const char* kArrayMissing = "%s: Array '%s' does not exist\r\n";                  // cmd, name
inline constexpr const char* kArraySetFailed = "%s: Failed to set array %s(%s)=%s\r\n";            // cmd, a, k, v

// ---- Commands ----
inline constexpr const char* kCommandNotFound = "%s: Command '%s' not found\r\n";  // cmd, name

// ---- Words and options ----
inline constexpr const char* kUnknownOption = "%s: Unknown option '%s'\r\n";        // cmd, word
inline constexpr const char* kUnknownArgument = "%s: Unknown argument '%s'\r\n";    // cmd, word
inline constexpr const char* kInvalidArgument = "%s: Invalid argument\r\n";         // cmd
inline constexpr const char* kInvalidArgumentWord = "%s: Invalid argument '%s'\r\n";  // cmd, word
inline constexpr const char* kSubInvalidArgument = "%s %s: Invalid argument\r\n";   // cmd, sub
inline constexpr const char* kExpectedNumber = "%s: Invalid argument '%s'. Expected number\r\n";  // cmd, word
inline constexpr const char* kExpectedReal = "%s: Expected real number. Got %s\r\n";              // cmd, word
inline constexpr const char* kSyntaxError = "%s: Syntax error '%s'\r\n";            // cmd, word
inline constexpr const char* kUnknownType = "%s: Unknown type %s\r\n";              // cmd, type
inline constexpr const char* kUnhandledSubcommand = "%s %s: Unhandled command\r\n";  // cmd, sub
inline constexpr const char* kUnexpectedError = "%s: Unexpected error\r\n";          // cmd

// ---- Numbers ----
inline constexpr const char* kDivisionByZero = "%s: Division by zero\r\n";  // cmd

// ---- Dictionaries ----
inline constexpr const char* kNotADictionary = "%s %s: Variable '%s' is not a dictionary\r\n";   // cmd, sub, name
inline constexpr const char* kDictionaryNotFound = "%s %s: Dictionary variable '%s' not found\r\n";  // cmd, sub, name
inline constexpr const char* kMismatchedPairs = "%s %s: Mismatched key/value pairs (%li)\r\n";   // cmd, sub, count
inline constexpr const char* kDictionaryCreateFailed = "%s: Failed to create dictionary '%s'\r\n";  // cmd, name
inline constexpr const char* kSubUnexpectedError = "%s %s: Unexpected error\r\n";               // cmd, sub

// ---- Expressions ----
inline constexpr const char* kDecomposeFailed = "%s: Failed to decompose expression '%s'\r\n";        // cmd, text
inline constexpr const char* kImproperSigns = "%s: Improper combination of + or - in '%s'\r\n";      // cmd, text

// ---- Script files ----
inline constexpr const char* kPreprocessingFailed = "%s: %s preprocessing file '%s'\r\n";  // cmd, "Error", file

// ---- The evaluator's variable checks: the number quoted in front of a missing-variable report
// tells which road of the evaluator found it.
inline constexpr int kCheckIndirectAfterExpand = 14358;  // $$name / ${$x} inside a {*} line
inline constexpr int kCheckIndirect = 14363;             // $$name / ${$x}
inline constexpr int kCheckElementName = 14405;          // $a($k) whose subscript gives no name
inline constexpr int kCheckBracedName = 14451;           // ${name} that names nothing
inline constexpr int kCheckPlainAfterExpand = 14698;     // $name inside a {*} line
inline constexpr int kCheckPlain = 14747;                // $name

}  // namespace zorim::msg
