#pragma once
// The place of a row's picture in the image tree, and the inverse: the parts
// of a picture's file name.
//
// Folder: images folder + co-worker (54) / batch (55) / quotation (53) /
// culture (1) / site level 1 (26) / [site level 2 (27) unless the site-path
// mode is 2] / site level 3 (28) / find-unit number (29) + letter (30).
// File name: prefix (39) + plate (37) with "0" in front up to 3 characters
// + plate letter (38) + "." + figure 1 (40; one character gets a "0" in
// front) + its letter (41) + [range sign (42) + figure 2 (43) + its letter
// (44) when the range sign is set] + "." + quotation (53) + ".gif".
//
// Every field is taken as reading the row back from the workbook gives it
// (trailing blanks removed, number columns padded), so the path composed
// when a picture is stored equals the path composed later from the row read
// back. A field that could lead out of its folder or that holds a control
// character is refused.
//
// An empty field leaves an empty path part: "a//b" is the folder "a/b" to
// the file system, so two rows whose texts differ only in where the empty
// part stands name one picture. Paths are compared normalised and shown to
// the user as the file system names them (ShownPath).

#include "core/safe_files.h"
#include "entry/params/dataset.h"

#include <string>

namespace entry {

inline constexpr const char* ImageExtension = ".gif";

struct ComposedImagePath {
    std::string folder;    // without a trailing "/"
    std::string fileName;
    // 0 when the path is allowed; otherwise the column whose text is refused
    // ("." or "..", or holding "/", NUL or another control character), or -1
    // when the path as a whole does not lie inside the images folder.
    int refusedColumn = 0;

    bool Allowed() const { return refusedColumn == 0; }
    // The composed text, empty parts and all: what the file steps, the
    // journal and the picture log take.
    std::string FullPath() const { return folder + "/" + fileName; }
    // The file the file system takes FullPath() for; what two paths are
    // compared by.
    std::string NormalisedPath() const;
    // The path as the file system names it ("a/b", not "a//b"): what
    // messages and the status bar show.
    std::string ShownPath() const { return NormalisedPath(); }
};

// path with every run of "/" made one and no "/" at the end (the root "/"
// stays): the text the file system resolves it to, as long as it holds no
// "." or ".." parts (a composed path never does).
std::string NormalisedImagePath(const std::string& path);

// imagesFolder ends with "/". Empty fields leave empty path parts, which the
// file system takes as one separator.
ComposedImagePath ComposeImagePath(const std::string& imagesFolder, int sitePathMode, const DATASET& row);

// The pictures of many rows looked up one after the other (a walk over the
// rows, as Data Error and the error buttons make it): what ComposeImagePath
// and a look at the file answer for each row, with the images folder
// resolved once, when the lookup is made (core::PathsBelow).
class PictureLookup {
public:
    PictureLookup(const std::string& imagesFolder, int sitePathMode);
    // Whether the row's picture is missing: its fields compose no allowed
    // path inside the images folder, or no regular file is there.
    bool Missing(const DATASET& row) const;

private:
    std::string imagesFolder_;
    int sitePathMode_;
    core::PathsBelow below_;
};

// The file name alone, as ComposeImagePath gives it (its fields unchecked).
std::string ComposeImageFileName(const DATASET& row);

// ComposeImagePath without a look at the file system: the fields are checked, the
// links along the path are not. For comparing the paths of many rows: two
// equal normalised paths lie both inside the images folder or both not. A
// path that is to be used goes through ComposeImagePath.
ComposedImagePath ComposeImagePathText(const std::string& imagesFolder, int sitePathMode, const DATASET& row);

// A number column as reading a row gives it: trailing blanks removed; a text
// of digits only loses its leading zeros as a number cell does ("007" -> "7",
// "000" -> "0"); then, when it is shorter than width and its value as an
// unsigned number is not 0, "0" characters are put in front up to width.
std::string ReadBackNumberText(const std::string& text, int width);

// The parts of a picture's file name, the inverse of the file name above.
struct ImageFileName {
    std::string prefix;        // all leading characters that are no digits
    std::string plate;         // the digits after them
    std::string plateLetter;   // the rest of the first part
    std::string figure1;
    std::string figure1Letter;
    std::string rangeSign;     // "-" or ",", or empty for a single figure
    std::string figure2;
    std::string figure2Letter;
    std::string quotation;     // between the second "." and the extension
};

// Where the figure part of a name is split into the two figures of a range.
enum class FigureSplit {
    // At its first "-", or at its first "," when it holds no "-": the split
    // of the surplus-picture report.
    DashFirst,
    // As core::SplitRange splits a range: at its first ",", or at its first
    // "-" when it holds no ",", and never at its last character: the split
    // that reads a picture's name back into its row.
    CommaFirst,
};

// Splits name at "."; a name with fewer than three parts gives only what it
// holds. The figure part is split into two figures as `split` says. The plate
// and each figure are split by core::SplitLeadingDigits into their digits and
// their letter rest (at most 100 characters).
ImageFileName ParseImageFileName(const std::string& name, FigureSplit split = FigureSplit::DashFirst);

}  // namespace entry
