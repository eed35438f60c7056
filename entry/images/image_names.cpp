/*
 * Turns a picture's path into a path relative to the images folder, and moves the parts of such a
 * path into and out of a row's fields. A relative path is split by its caller: the folder part
 * goes through ParseImageDirectory, the last name through ParseImageName. Both fill the same
 * IMAGEDATASET, which the cell functions copy to and from the numbered columns that the composed
 * path is built from. Resolving paths looks at the file system and answers no value on failure;
 * the parsing and copying work on text alone. The images folder can be resolved once and passed
 * along when many paths are looked up.
 */
#include "entry/images/image_names.h"

#include "entry/images/image_path.h"

#include "core/current_folder.h"
#include "core/number_padding.h"
#include "core/safe_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace entry {

namespace fs = std::filesystem;

namespace {

bool AllDigits(const std::string& text)
{
    // The test for emptiness matters: all_of is true for an empty range, so "" would otherwise
    // count as a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The path with its existing folders resolved through their links.
std::optional<fs::path> Resolved(const std::string& path)
{
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet: it resolves the existing
    // front part and keeps the rest as normalised text.
    fs::path resolved = fs::weakly_canonical(fs::path(core::ResolvePath(path)), ec);
    if (ec)
        return std::nullopt;
    return resolved;
}

}  // namespace

std::optional<std::string> ImageRelativePath(const std::string& imagesFolder, const std::string& path)
{
    // The folder is resolved anew on each call, so loops over many paths should use the
    // three-argument overload.
    const auto root = ResolvedImagesFolder(imagesFolder);
    return root ? ImageRelativePath(imagesFolder, *root, path) : std::nullopt;
}

std::optional<std::string> ResolvedImagesFolder(const std::string& imagesFolder)
{
    const auto resolved = Resolved(imagesFolder);
    if (!resolved)
        return std::nullopt;
    std::string text = resolved->string();
    // The comparison in ImageRelativePath expects no trailing "/"; the size test keeps the root
    // folder "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

namespace {

// Every path this is given goes here: both made absolute and resolved
// through their links.
std::optional<std::string> RelativePathResolvingAll(const std::string& imagesFolder, const std::string& path)
{
    if (!core::IsBelow(imagesFolder, path))
        return std::nullopt;
    const fs::path lexical = fs::path(core::ResolvePath(path)).lexically_normal();
    // A trailing "/" leaves the path without a file name, so the name is taken one step up:
    // "/img/W1/" gives the name "W1" and the parent "/img".
    const fs::path name = lexical.has_filename() ? lexical.filename() : lexical.parent_path().filename();
    const fs::path parent = lexical.has_filename() ? lexical.parent_path() : lexical.parent_path().parent_path();
    const auto root = Resolved(imagesFolder);
    // Only the parent is resolved. Were the whole path resolved, a link as last name would be
    // replaced by the name of its target.
    const auto folder = Resolved(parent.string());
    if (!root || !folder)
        return std::nullopt;
    const fs::path relative = folder->lexically_relative(*root);
    // Even when IsBelow agrees, the resolved parent can lie elsewhere. For the images folder
    // itself the parent is one level up and the relative path starts with "..", so it gets no
    // value.
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    // "." means the picture lies directly in the images folder; joining would give "./name", which
    // is not the form of a key.
    return relative == "." ? name.string() : (relative / name).string();
}

}  // namespace

std::optional<std::string> ImageRelativePath(const std::string& imagesFolder, const std::string& resolvedImagesFolder,
                                             const std::string& path)
{
    // The usual path, absolute and plain (no "." or ".." part, no doubled or
    // trailing "/") and whose last name is no link, resolves as its folder
    // resolved and that name: one resolution. Any other goes the long way.
    if (path.empty() || path.front() != '/' || core::HasControlCharacter(path))
        return RelativePathResolvingAll(imagesFolder, path);
    const auto slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash + 1);
    struct stat status {};
    // A changed text after lexically_normal reveals "//", "/./" or "/../" inside the path. When
    // lstat fails, as for a file that does not exist, the path stays on this short way.
    if (name.empty() || name == "." || name == ".." || fs::path(path).lexically_normal().string() != path ||
        (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)))
        return RelativePathResolvingAll(imagesFolder, path);
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(slash == 0 ? "/" : path.substr(0, slash)), ec);
    if (ec)
        return RelativePathResolvingAll(imagesFolder, path);

    // The folder must be the images folder or lie below it, name by name.
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const std::string& root = resolvedImagesFolder;
    if (text == root)
        return std::string(name);
    // With root "/img" and folder "/img/W1/03", rootLength is 4, position 4 holds "/", and the
    // rest is "W1/03". "/img2/W1" has "2" at that position and is refused. For root "/" the length
    // counts as 0, so that the leading "/" itself serves as the separator.
    const std::size_t rootLength = root == "/" ? 0 : root.size();
    if (text.size() <= rootLength + 1 || text.compare(0, rootLength, root) != 0 || text[rootLength] != '/')
        return std::nullopt;
    return text.substr(rootLength + 1) + "/" + std::string(name);
}

int FindUnitFolderLevels(int sitePathMode) { return sitePathMode == 2 ? 7 : 8; }

int ParseImageName(const std::string& fileName, IMAGEDATASET& rec)
{
    // The split also yields a quotation, which is not copied: in a row that field comes from the
    // folder, through ParseImageDirectory.
    const ImageFileName parts = ParseImageFileName(fileName, FigureSplit::CommaFirst);
    rec.Prefix = parts.prefix;
    rec.Plate = parts.plate;
    rec.PlateLetter = parts.plateLetter;
    rec.Figure[1] = parts.figure1;
    rec.FigureLetter[1] = parts.figure1Letter;
    rec.RangeSign = parts.rangeSign;
    rec.Figure[2] = parts.figure2;
    rec.FigureLetter[2] = parts.figure2Letter;
    // This tests the letter just assigned. "7.05.Q1.gif" gives plate "007", while "7a.05.Q1.gif"
    // keeps "7" beside the letter "a".
    if (rec.PlateLetter.empty())
        PadPlateNumber(rec.Plate);
    return static_cast<int>(std::count(fileName.begin(), fileName.end(), '.'));
}

int ParseImageDirectory(const std::string& folder, IMAGEDATASET& rec, int sitePathMode)
{
    std::vector<std::string> levels;
    std::size_t start = 0;
    // Empty parts are kept as levels, so "a//b" gives "a", "" and "b", and an empty folder text
    // gives one empty level. Dropping them would shift the later fields.
    for (;;) {
        const auto end = folder.find('/', start);
        levels.push_back(folder.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::size_t next = 0;
    // Each call consumes one level, so the order of the calls below is the folder order. Past the
    // last level the field is emptied, which clears old text from a reused rec.
    const auto take = [&levels, &next](std::string& field) {
        field = next < levels.size() ? levels[next] : std::string();
        ++next;
    };
    take(rec.CoWorker);
    take(rec.Batch);
    take(rec.Quotation);
    take(rec.Culture);
    take(rec.SitePath[1]);
    // With mode 2 no level is consumed here and SitePath[2] keeps the text it had;
    // ComposeImagePathText leaves that level out in the same mode.
    if (sitePathMode != 2)
        take(rec.SitePath[2]);
    take(rec.SitePath[3]);
    std::string findUnit;
    take(findUnit);
    SplitFindUnitKey(findUnit, rec.FindUnitNumber, rec.FindUnitLetter);
    return static_cast<int>(levels.size()) - 1;
}

void SplitFindUnitKey(const std::string& key, std::string& number, std::string& letter)
{
    core::SplitNumber(key, number, letter);
}

void PadPlateNumber(std::string& plate)
{
    if (!AllDigits(plate))
        return;
    const auto first = plate.find_first_not_of('0');
    // "0012" becomes "12" here and "012" below. "000" becomes empty first and is then filled up to
    // "000" again; "12345" stays as it is.
    plate = first == std::string::npos ? std::string() : plate.substr(first);
    if (plate.size() < 3)
        plate.insert(0, 3 - plate.size(), '0');
}

ImagePathFields PathFieldsOf(const IMAGEDATASET& rec)
{
    // The values are matched to the members of ImagePathFields by position. Nearly all are
    // strings, so a swapped pair would still compile; keep the order of the struct.
    return {rec.CoWorker,       rec.Batch,  rec.Quotation, rec.Culture,     rec.SitePath, rec.FindUnitNumber,
            rec.FindUnitLetter, rec.Prefix, rec.Plate,     rec.PlateLetter, rec.Figure,   rec.FigureLetter,
            rec.RangeSign};
}

void SetPathFields(IMAGEDATASET& rec, const ImagePathFields& fields)
{
    rec.CoWorker = fields.CoWorker;
    rec.Batch = fields.Batch;
    rec.Quotation = fields.Quotation;
    rec.Culture = fields.Culture;
    rec.SitePath = fields.SitePath;
    rec.FindUnitNumber = fields.FindUnitNumber;
    rec.FindUnitLetter = fields.FindUnitLetter;
    rec.Prefix = fields.Prefix;
    rec.Plate = fields.Plate;
    rec.PlateLetter = fields.PlateLetter;
    rec.Figure = fields.Figure;
    rec.FigureLetter = fields.FigureLetter;
    rec.RangeSign = fields.RangeSign;
}

DATASET ImagePathCells(const IMAGEDATASET& rec)
{
    DATASET cells;
    FillImagePathCells(rec, cells);
    return cells;
}

// The column numbers must agree with TakeImagePathCells and with the constants in image_path.cpp.
// A new path field has to be added in all of these places.
void FillImagePathCells(const IMAGEDATASET& rec, DATASET& cells)
{
    cells.Cell[1] = rec.Culture;
    cells.Cell[26] = rec.SitePath[1];
    cells.Cell[27] = rec.SitePath[2];
    cells.Cell[28] = rec.SitePath[3];
    cells.Cell[29] = rec.FindUnitNumber;
    cells.Cell[30] = rec.FindUnitLetter;
    cells.Cell[37] = rec.Plate;
    cells.Cell[38] = rec.PlateLetter;
    cells.Cell[39] = rec.Prefix;
    cells.Cell[40] = rec.Figure[1];
    cells.Cell[41] = rec.FigureLetter[1];
    cells.Cell[42] = rec.RangeSign;
    cells.Cell[43] = rec.Figure[2];
    cells.Cell[44] = rec.FigureLetter[2];
    cells.Cell[53] = rec.Quotation;
    cells.Cell[54] = rec.CoWorker;
    cells.Cell[55] = rec.Batch;
}

// The texts are taken as they stand, without trimming or padding, so a fill followed by a take
// gives the same fields back.
void TakeImagePathCells(const DATASET& cells, IMAGEDATASET& rec)
{
    rec.Culture = cells.Cell[1];
    rec.SitePath[1] = cells.Cell[26];
    rec.SitePath[2] = cells.Cell[27];
    rec.SitePath[3] = cells.Cell[28];
    rec.FindUnitNumber = cells.Cell[29];
    rec.FindUnitLetter = cells.Cell[30];
    rec.Plate = cells.Cell[37];
    rec.PlateLetter = cells.Cell[38];
    rec.Prefix = cells.Cell[39];
    rec.Figure[1] = cells.Cell[40];
    rec.FigureLetter[1] = cells.Cell[41];
    rec.RangeSign = cells.Cell[42];
    rec.Figure[2] = cells.Cell[43];
    rec.FigureLetter[2] = cells.Cell[44];
    rec.Quotation = cells.Cell[53];
    rec.CoWorker = cells.Cell[54];
    rec.Batch = cells.Cell[55];
}

}  // namespace entry
