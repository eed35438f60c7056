#pragma once
// A workbook file's bytes as the reader takes them: each piece read is kept
// with its digest, so that the end of a read can tell a file whose status
// alone changed from one whose bytes changed (FileReads, handed to libgsf
// as an input of its own), and a file shorter than the sectors its header
// names is told as damaged or cut short (CutShortDetail).

#include "core/content_digest.h"

#include <gsf/gsf-input.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace platform::xls {

// Reads `size` bytes at `offset` into `into`; false when they are not all there.
using ReadAtFunction = std::function<bool(std::uint64_t offset, std::size_t size, char* into)>;

// When a compound document of `fileSize` bytes is shorter than the sectors
// its header names (the directory, the allocation table and the sectors that
// table gives out), a text saying so: it is damaged or was cut short, as a
// copy that stopped halfway leaves it. None for a file that does not start
// as a compound document, or whose named sectors all lie in it.
std::optional<std::string> CutShortDetail(const ReadAtFunction& readAt, std::uint64_t fileSize);

// The bytes a read took from a file, piece by piece, each with its digest:
// a file whose change time moved while its size and modification time stay
// may have had only its status changed (a link, its permissions, an extended
// attribute), or may have been rewritten with its time put back; comparing
// what was read with what the file holds now tells the two apart.
class FileReads {
public:
    explicit FileReads(int fd) : fd_(fd) {}

    // Reads `size` bytes at `offset`; false when the file holds fewer there.
    // Small reads (libgsf reads the directory and scattered streams a
    // sector at a time) are served from a piece read ahead.
    bool Read(std::uint64_t offset, std::size_t size, char* into)
    {
        if (size <= kAhead / 4) {
            if (offset < aheadOffset_ || offset - aheadOffset_ > aheadSize_ || aheadSize_ - (offset - aheadOffset_) < size) {
                ahead_.resize(kAhead);
                aheadOffset_ = offset;
                aheadSize_ = ReadAt(offset, kAhead, ahead_.data());
                // The piece read ahead is kept whole: one digest serves
                // every small read taken from it.
                Keep(aheadOffset_, aheadSize_, ahead_.data());
            }
            if (offset - aheadOffset_ > aheadSize_ || aheadSize_ - (offset - aheadOffset_) < size)
                return false;
            std::memcpy(into, ahead_.data() + (offset - aheadOffset_), size);
            return true;
        }
        if (ReadAt(offset, size, into) != size)
            return false;
        Keep(offset, size, into);
        return true;
    }

    // Notes the bytes read at `offset` with their digest.
    void Keep(std::uint64_t offset, std::size_t size, const char* bytes)
    {
        const Piece piece{offset, size, core::ContentDigest(std::string_view(bytes, size))};
        if (pieces_.empty() || !(pieces_.back() == piece))
            pieces_.push_back(piece);
    }

    // Whether every piece read still holds the bytes it held then.
    bool SameBytesNow() const
    {
        std::vector<char> bytes;
        for (const Piece& piece : pieces_) {
            bytes.resize(piece.size);
            if (ReadAt(piece.offset, piece.size, bytes.data()) != piece.size ||
                core::ContentDigest(std::string_view(bytes.data(), piece.size)) != piece.digest)
                return false;
        }
        return true;
    }

    // The count of bytes read at `offset`, fewer only at the file's end or
    // on an error.
    std::size_t ReadAt(std::uint64_t offset, std::size_t size, char* into) const
    {
        std::size_t held = 0;
        while (held < size) {
            const ssize_t n = ::pread(fd_, into + held, size - held, static_cast<off_t>(offset + held));
            if (n > 0)
                held += static_cast<std::size_t>(n);
            else if (n == 0 || errno != EINTR)
                break;
        }
        return held;
    }

private:
    static constexpr std::size_t kAhead = std::size_t{64} << 10;
    struct Piece {
        std::uint64_t offset;
        std::size_t size;
        std::uint64_t digest;
        bool operator==(const Piece&) const = default;
    };
    int fd_;
    std::vector<Piece> pieces_;
    std::vector<char> ahead_;
    std::uint64_t aheadOffset_ = 0;
    std::size_t aheadSize_ = 0;
};

// A libgsf input over the file that reads through `reads`, `size` bytes long;
// `reads` outlives it.
GsfInput* NewCheckedInput(FileReads& reads, gsf_off_t size);

}  // namespace platform::xls
