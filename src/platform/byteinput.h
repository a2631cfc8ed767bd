#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

/// Where a decoder takes a file's bytes from.
class ByteInput
{
public:
    virtual ~ByteInput() = default;
    /// Up to length bytes from the current position; fewer only at the end of
    /// the file. Raises what the source raises when it cannot be read.
    virtual std::size_t read(std::uint8_t *to, std::size_t length) = 0;
    /// Moves to position, counted from the start; false when it cannot.
    virtual bool seek(std::uint64_t position) = 0;
};

/// A file that a decoder refuses, with the reason in words.
class DecodingRefusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
