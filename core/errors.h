#pragma once
// The error types that a routine lets reach its caller: an input/output
// error of a text file, a failed number conversion, an index out of range and
// a stream (copy) error.
// They are ordinary C++ exceptions; every program catches them at its event
// boundary, so none crosses a Qt event handler.

#include <stdexcept>
#include <string>

namespace core {

class KorvaneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text file could not be opened, read or written. `code` is the errno value
// (or 0 when there was none).
class IoError : public KorvaneError {
public:
    explicit IoError(const std::string& what, int code = 0);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// A text that should be a number is not one.
class ConversionError : public KorvaneError {
public:
    using KorvaneError::KorvaneError;
};

// An index or value outside its allowed range.
class RangeError : public KorvaneError {
public:
    using KorvaneError::KorvaneError;
};

// A file stream could not be opened or created (copy routines).
class StreamError : public KorvaneError {
public:
    explicit StreamError(const std::string& what, int code = 0);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// "what: strerror(code)" for messages built from an errno value.
std::string DescribeErrno(const std::string& what, int code);

}  // namespace core
