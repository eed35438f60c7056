#pragma once
// Whole-file reading of the suite's text files.

#include <string>

namespace core {

// The bytes of the file `name` (resolved against CurrentFolder()). Throws
// IoError ("Cannot open <name>" / "Cannot read <name>") with the errno value.
std::string ReadWholeFile(const std::string& name);

// ReadWholeFile decoded to UTF-8 (DecodeText: UTF-8 or Windows-1252, BOM skipped).
std::string ReadTextFile(const std::string& name);

}  // namespace core
