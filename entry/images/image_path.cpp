/*
 * Builds the path of a row's picture from its columns and takes a picture's file name apart again.
 * Number columns first go through ReadBackNumberText, so that a freshly entered row and the same
 * row read back give one path. ComposeImagePathText joins the folder levels and the file name and
 * records a refused column; ComposeImagePath adds the check against the real folders.
 * PictureLookup uses the text step too, but leaves the check to its prepared images folder.
 * Callers must look at the refused column before using a path, since the text is composed in
 * either case.
 */
#include "entry/images/image_path.h"

#include "entry/params/pad_zeros.h"

#include "core/current_folder.h"
#include "core/number_padding.h"
#include "core/safe_files.h"
#include "core/string_routines.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace entry {

namespace {

// Only the space character is removed; tabs and other control characters stay and are caught later
// by HoldsSeparator.
std::string TrimTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The text without its trailing blanks, in place.
std::string_view TrimmedView(const std::string& text)
{
    std::string_view view = text;
    while (!view.empty() && view.back() == ' ')
        view.remove_suffix(1);
    return view;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text that cannot be part of a folder or file name: it holds a separator,
// NUL or another control character.
bool HoldsSeparator(std::string_view text)
{
    return text.find('/') != std::string_view::npos || core::HasControlCharacter(text);
}

// A path component that could leave its folder or name another folder.
bool RefusedComponent(std::string_view text)
{
    // Only a component that is exactly "." or ".." is refused, so "..a" passes as a plain name. An
    // empty component passes too.
    return text == "." || text == ".." || HoldsSeparator(text);
}

// Column numbers of the row's cells, the same ones FillImagePathCells fills. They also serve as
// the refused column, where 0 means that nothing is refused, so no column here may be 0.
constexpr int CoWorker = 54, Batch = 55, Quotation = 53, Culture = 1, Site1 = 26, Site2 = 27, Site3 = 28,
              FindUnitNumber = 29, FindUnitLetter = 30, Plate = 37, PlateLetter = 38, Prefix = 39, Figure1 = 40,
              Figure1Letter = 41, RangeSign = 42, Figure2 = 43, Figure2Letter = 44;

}  // namespace

std::string ReadBackNumberText(const std::string& text, int width)
{
    std::string result = TrimTrailingBlanks(text);
    if (AllDigits(result)) {
        const auto first = result.find_first_not_of('0');
        // A text of zeros only keeps one "0" instead of becoming empty. With width 4, "0012 " is
        // trimmed, cut to "12" and padded back to "0012".
        result = first == std::string::npos ? "0" : result.substr(first);
    }
    PadAsRead(result, width);
    return result;
}

std::string ComposeImageFileName(const DATASET& row)
{
    // The views point into the row's own cells, so nothing is copied.
    const auto text = [&row](int column) { return TrimmedView(row.Cell[column]); };
    // The plate has "0" in front up to 3 characters ("0" gives "000"), and a
    // one-character figure 1 one "0"; figure 2 is as the row reads back.
    std::string plate = ReadBackNumberText(row.Cell[Plate], 3);
    PadZeros(plate, 3, plate);
    const std::string figure1 = ReadBackNumberText(row.Cell[Figure1], 2);
    const std::string_view rangeSign = text(RangeSign);
    std::string fileName;
    fileName.reserve(64);
    fileName.append(text(Prefix)).append(plate).append(text(PlateLetter)).append(".");
    // "5" has already become "05" by now. What is still one character long, such as "0", gets its
    // zero here and becomes "00", whereas the same text in figure 2 stays "0".
    if (figure1.size() == 1)
        fileName += '0';
    fileName.append(figure1).append(text(Figure1Letter));
    // Without a range sign, figure 2 and its letter are left out even when they hold text. Plate
    // "7", figure 1 "5" and quotation "Q1" give "007.05.Q1.gif"; with "-" and figure 2 "8" the
    // name is "007.05-08.Q1.gif".
    if (!rangeSign.empty())
        fileName.append(rangeSign).append(ReadBackNumberText(row.Cell[Figure2], 2)).append(text(Figure2Letter));
    fileName.append(".").append(text(Quotation)).append(ImageExtension);
    return fileName;
}

ComposedImagePath ComposeImagePathText(const std::string& imagesFolder, int sitePathMode, const DATASET& row)
{
    const auto text = [&row](int column) { return TrimmedView(row.Cell[column]); };
    ComposedImagePath result;

    // The folder levels, each one path component.
    const std::string batch = ReadBackNumberText(row.Cell[Batch], 2);
    // batch and findUnit must be finished before the levels are listed, because the levels hold
    // views into them and a later append could move the text.
    std::string findUnit = ReadBackNumberText(row.Cell[FindUnitNumber], 4);
    findUnit.append(text(FindUnitLetter));
    std::array<std::pair<int, std::string_view>, 8> levels;
    std::size_t count = 0;
    levels[count++] = {CoWorker, text(CoWorker)};
    levels[count++] = {Batch, batch};
    levels[count++] = {Quotation, text(Quotation)};
    levels[count++] = {Culture, text(Culture)};
    levels[count++] = {Site1, text(Site1)};
    if (sitePathMode != 2)
        levels[count++] = {Site2, text(Site2)};
    levels[count++] = {Site3, text(Site3)};
    levels[count++] = {FindUnitNumber, findUnit};

    result.folder.reserve(imagesFolder.size() + 128);
    // No separator is added here: imagesFolder brings its own "/" at the end.
    result.folder = imagesFolder;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [column, component] = levels[i];
        // The walk goes on after a refusal, so the folder text is completed and, with several
        // refused levels, the last one is reported. Number "." with letter "." joins to "..";
        // neither part holds a separator, so the number column is named.
        if (RefusedComponent(component)) {
            // The find-unit folder joins two columns: name the one at fault.
            result.refusedColumn =
                column == FindUnitNumber && !HoldsSeparator(text(FindUnitNumber)) && HoldsSeparator(text(FindUnitLetter))
                    ? FindUnitLetter
                    : column;
        }
        result.folder.append(component);
        if (i + 1 < count)
            result.folder += '/';
    }

    result.fileName = ComposeImageFileName(row);
    // A refused folder level takes precedence over the name columns. Among those the first in the
    // list is reported, and figure 2 is checked even when no range sign puts it into the name.
    if (result.refusedColumn == 0) {
        std::array<int, 9> nameColumns = {Prefix, Plate, PlateLetter, Figure1, Figure1Letter, RangeSign, Figure2,
                                          Figure2Letter, Quotation};
        for (const int column : nameColumns) {
            // "." and ".." need no refusal here, because the name always has further dots and the
            // extension around them.
            if (HoldsSeparator(row.Cell[column])) {
                result.refusedColumn = column;
                break;
            }
        }
    }
    return result;
}

ComposedImagePath ComposeImagePath(const std::string& imagesFolder, int sitePathMode, const DATASET& row)
{
    ComposedImagePath result = ComposeImagePathText(imagesFolder, sitePathMode, row);
    // The links are looked at only after the fields have passed; -1 tells a path that leads
    // outside from a refused column.
    if (result.refusedColumn == 0 && !core::IsBelow(imagesFolder, result.FullPath()))
        result.refusedColumn = -1;
    return result;
}

PictureLookup::PictureLookup(const std::string& imagesFolder, int sitePathMode)
    : imagesFolder_(imagesFolder), sitePathMode_(sitePathMode), below_(imagesFolder)
{
}

bool PictureLookup::Missing(const DATASET& row) const
{
    const ComposedImagePath path = ComposeImagePathText(imagesFolder_, sitePathMode_, row);
    // The order counts: a refused path is reported as missing without a look at the file system.
    return !path.Allowed() || !below_.HoldsRegularFile(path.FullPath());
}

std::string NormalisedImagePath(const std::string& path)
{
    std::string result;
    result.reserve(path.size());
    for (const char c : path) {
        // Runs are already collapsed when the end is reached, so at most one "/" is left to
        // remove: "/img//W1//" gives "/img/W1".
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

std::string ComposedImagePath::NormalisedPath() const
{
    return NormalisedImagePath(FullPath());
}

// "T012a.03b-05.Q1.gif" gives prefix "T", plate "012" with letter "a", figure 1 "03" with letter
// "b", the sign "-", figure 2 "05" and quotation "Q1".
ImageFileName ParseImageFileName(const std::string& name, FigureSplit split)
{
    ImageFileName parts;
    const auto firstDot = name.find('.');
    // Without a dot, firstDot is npos and the whole name counts as the first part.
    const std::string_view first = std::string_view(name).substr(0, firstDot);
    std::size_t prefixEnd = 0;
    while (prefixEnd < first.size() && !(first[prefixEnd] >= '0' && first[prefixEnd] <= '9'))
        ++prefixEnd;
    parts.prefix = std::string(first.substr(0, prefixEnd));
    core::SplitLeadingDigits(first.substr(prefixEnd), parts.plate, parts.plateLetter);
    if (firstDot == std::string::npos)
        return parts;

    const auto secondDot = name.find('.', firstDot + 1);
    const std::string_view figures =
        std::string_view(name).substr(firstDot + 1, secondDot == std::string::npos ? std::string::npos
                                                                                   : secondDot - firstDot - 1);
    if (split == FigureSplit::CommaFirst) {
        core::SplitRange(figures, parts.figure1, parts.figure1Letter, parts.figure2, parts.figure2Letter,
                         parts.rangeSign);
    } else {
        // "3,4-5" splits at the dash here: figure 1 is "3" with the letter rest ",4", and figure 2
        // is "5". CommaFirst would split it at the comma. A sign at the very end is taken as well
        // and leaves figure 2 empty.
        auto sign = figures.find('-');
        if (sign == std::string_view::npos)
            sign = figures.find(',');
        core::SplitLeadingDigits(figures.substr(0, sign), parts.figure1, parts.figure1Letter);
        if (sign != std::string_view::npos) {
            parts.rangeSign = std::string(1, figures[sign]);
            core::SplitLeadingDigits(figures.substr(sign + 1), parts.figure2, parts.figure2Letter);
        }
    }
    if (secondDot == std::string::npos)
        return parts;

    const auto lastDot = name.rfind('.');
    // The quotation may hold dots itself, as it reaches up to the last one. In "012.03.gif" the
    // second dot is also the last, so there is no quotation.
    if (lastDot > secondDot)
        parts.quotation = name.substr(secondDot + 1, lastDot - secondDot - 1);
    return parts;
}

}  // namespace entry
