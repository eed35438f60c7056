/*
 * GetNextField and GetNextIntField eat a line from the left, so a caller repeats them on the same
 * string. GetNthField leaves its line alone and needs it run through NormaliseLine first, or empty
 * fields shift the count.
 */
#include "core/csv_fields.h"

#include "core/fio.h"
#include "core/string_routines.h"

namespace core {

namespace {

std::string EmptyForBlank(std::string field)
{
    if (field == " ")
        field.clear();
    return field;
}

}  // namespace

bool GetNextField(std::string& field, std::string& line)
{
    // FindPos counts from 1: in "a;b" it gives 2, so the field is 1 byte long and 2 bytes leave
    // the line. A leading separator gives 1 and an empty field.
    const int p = FindPos(line, Separator);
    if (p < 1) {
        // The whole rest of the line is the last field; the line is used up.
        std::string last = std::move(line);
        line.clear();
        field = std::move(last);
        return false;
    }
    std::string first = line.substr(0, static_cast<std::size_t>(p - 1));
    line.erase(0, static_cast<std::size_t>(p - 1) + Separator.size());
    field = EmptyForBlank(std::move(first));
    return true;
}

bool GetNextIntField(std::uint32_t& value, std::string& line)
{
    const int p = FindPos(line, Separator);
    if (p < 1)
        return false;
    const std::string field = EmptyForBlank(line.substr(0, static_cast<std::size_t>(p - 1)));
    line.erase(0, static_cast<std::size_t>(p - 1) + Separator.size());
    bool ok = false;
    // The field has left the line even when it holds no number; ok is not passed on, so 0 stands
    // for both cases.
    value = StrToCardinalOk(field, 10, ok);
    return true;
}

bool NormaliseLine(std::string& line)
{
    if (line == Separator)
        line = " " + line;
    CsvReplaceAll(line, ";;", "; ;");
    return true;
}

bool GetNthField(std::string& field, int n, std::string_view line)
{
    std::string word;
    ExtractWord(word, line, MakeCharSet(";"), n - 1);
    field = EmptyForBlank(std::move(word));
    return true;
}

void CsvReplaceFirst(std::string& s, const std::string& oldText, const std::string& newText, int& pos)
{
    ReplaceFirst(s, oldText, newText, pos);
}

void CsvReplaceAll(std::string& s, const std::string& oldText, const std::string& newText)
{
    ReplaceAll(s, oldText, newText);
}

}  // namespace core
