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
#include <vector>

namespace entry {

namespace {

std::string TrimTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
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
    return text == "." || text == ".." || HoldsSeparator(text);
}

constexpr int CoWorker = 54, Batch = 55, Quotation = 53, Culture = 1, Site1 = 26, Site2 = 27, Site3 = 28,
              FindUnitNumber = 29, FindUnitLetter = 30, Plate = 37, PlateLetter = 38, Prefix = 39, Figure1 = 40,
              Figure1Letter = 41, RangeSign = 42, Figure2 = 43, Figure2Letter = 44;

}  // namespace

std::string ReadBackNumberText(const std::string& text, int width)
{
    std::string result = TrimTrailingBlanks(text);
    if (AllDigits(result)) {
        const auto first = result.find_first_not_of('0');
        result = first == std::string::npos ? "0" : result.substr(first);
    }
    PadAsRead(result, width);
    return result;
}

std::string ComposeImageFileName(const DATASET& row)
{
    const auto text = [&row](int column) { return TrimTrailingBlanks(row.Cell[column]); };
    // The plate has "0" in front up to 3 characters ("0" gives "000"), and a
    // one-character figure 1 one "0"; figure 2 is as the row reads back.
    std::string plate = ReadBackNumberText(row.Cell[Plate], 3);
    PadZeros(plate, 3, plate);
    std::string figure1 = ReadBackNumberText(row.Cell[Figure1], 2);
    if (figure1.size() == 1)
        figure1 = "0" + figure1;
    const std::string rangeSign = text(RangeSign);
    std::string fileName = text(Prefix) + plate + text(PlateLetter) + "." + figure1 + text(Figure1Letter);
    if (!rangeSign.empty())
        fileName += rangeSign + ReadBackNumberText(row.Cell[Figure2], 2) + text(Figure2Letter);
    fileName.append(".").append(text(Quotation)).append(ImageExtension);
    return fileName;
}

ComposedImagePath ComposeImagePathText(const std::string& imagesFolder, int sitePathMode, const DATASET& row)
{
    const auto text = [&row](int column) { return TrimTrailingBlanks(row.Cell[column]); };
    ComposedImagePath result;

    // The folder levels, each one path component.
    std::vector<std::pair<int, std::string>> levels;
    levels.emplace_back(CoWorker, text(CoWorker));
    levels.emplace_back(Batch, ReadBackNumberText(row.Cell[Batch], 2));
    levels.emplace_back(Quotation, text(Quotation));
    levels.emplace_back(Culture, text(Culture));
    levels.emplace_back(Site1, text(Site1));
    if (sitePathMode != 2)
        levels.emplace_back(Site2, text(Site2));
    levels.emplace_back(Site3, text(Site3));
    levels.emplace_back(FindUnitNumber, ReadBackNumberText(row.Cell[FindUnitNumber], 4) + text(FindUnitLetter));

    result.folder = imagesFolder;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& [column, component] = levels[i];
        if (RefusedComponent(component)) {
            // The find-unit folder joins two columns: name the one at fault.
            result.refusedColumn =
                column == FindUnitNumber && !HoldsSeparator(text(FindUnitNumber)) && HoldsSeparator(text(FindUnitLetter))
                    ? FindUnitLetter
                    : column;
        }
        result.folder += component;
        if (i + 1 < levels.size())
            result.folder += "/";
    }

    result.fileName = ComposeImageFileName(row);
    if (result.refusedColumn == 0) {
        std::array<int, 9> nameColumns = {Prefix, Plate, PlateLetter, Figure1, Figure1Letter, RangeSign, Figure2,
                                          Figure2Letter, Quotation};
        for (const int column : nameColumns) {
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
    if (result.refusedColumn == 0 && !core::IsBelow(imagesFolder, result.FullPath()))
        result.refusedColumn = -1;
    return result;
}

std::string NormalisedImagePath(const std::string& path)
{
    std::string result;
    result.reserve(path.size());
    for (const char c : path) {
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

namespace {

// Splits text into its leading digits and the rest.
void SplitDigits(std::string_view text, std::string& digits, std::string& rest)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    digits = std::string(text.substr(0, n));
    rest = std::string(text.substr(n));
}

}  // namespace

ImageFileName ParseImageFileName(const std::string& name)
{
    ImageFileName parts;
    const auto firstDot = name.find('.');
    const std::string_view first = std::string_view(name).substr(0, firstDot);
    std::size_t prefixEnd = 0;
    while (prefixEnd < first.size() && !(first[prefixEnd] >= '0' && first[prefixEnd] <= '9'))
        ++prefixEnd;
    parts.prefix = std::string(first.substr(0, prefixEnd));
    SplitDigits(first.substr(prefixEnd), parts.plate, parts.plateLetter);
    if (firstDot == std::string::npos)
        return parts;

    const auto secondDot = name.find('.', firstDot + 1);
    const std::string_view figures =
        std::string_view(name).substr(firstDot + 1, secondDot == std::string::npos ? std::string::npos
                                                                                   : secondDot - firstDot - 1);
    auto sign = figures.find('-');
    if (sign == std::string_view::npos)
        sign = figures.find(',');
    SplitDigits(figures.substr(0, sign), parts.figure1, parts.figure1Letter);
    if (sign != std::string_view::npos) {
        parts.rangeSign = std::string(1, figures[sign]);
        SplitDigits(figures.substr(sign + 1), parts.figure2, parts.figure2Letter);
    }
    if (secondDot == std::string::npos)
        return parts;

    const auto lastDot = name.rfind('.');
    if (lastDot > secondDot)
        parts.quotation = name.substr(secondDot + 1, lastDot - secondDot - 1);
    return parts;
}

}  // namespace entry
