/*
 * Checks how a field-mapping file is read into a FieldMapping, whose arrays are indexed by column
 * number from 1 to 83. MappingFile builds a ten-line text, WriteParam puts it below the Params
 * folder of a temporary BaseFolder, and ReadFieldMapping is called with that folder's path. The
 * tests then compare single cells. Two of them swap one line of the built text before writing it,
 * and the last one offers files that have to be refused.
 */
#include "entry/params/field_mapping.h"

#include "core/tests/dialog_recorder.h"
#include "entry/params/tests/entry_test_support.h"

#include <gtest/gtest.h>

using namespace entry;
using entry_testing::BaseFolder;
using entry_testing::MappingLine;

namespace {

std::string MappingFile(const std::map<int, std::string>& slots, const std::string& slotLineTail = "")
{
    std::string text = "field mapping\nColumn;1;2;3\n";
    text += MappingLine("FieldName", {{1, "Culture"}, {2, "ErrorMark"}, {83, "Reserve83"}}) + "\n";
    text += MappingLine("MapSlot", slots) + slotLineTail + "\n";
    text += MappingLine("Necessary", {{1, "y"}, {31, "y/n"}}) + "\n";
    text += MappingLine("CellType", {{29, "#"}, {35, "Int"}}) + "\n";
    text += MappingLine("MaxLength", {{1, "30"}, {2, "0"}}) + "\n";
    text += MappingLine("IllegalCheck", {{1, "y"}}) + "\n";
    text += MappingLine("Remark", {{1, "project"}}) + "\n";
    text += MappingLine("KeyFlag", {{1, "y"}, {2, "n"}}) + "\n";
    return text;
}

}  // namespace

TEST(ReadFieldMapping, ReadsTheEightLinesIntoTheColumns)
{
    BaseFolder base;
    // Columns 1 and 83 are the two ends of the range. Slot 100 in column 83 shows that a slot
    // number may be larger than the number of columns.
    base.WriteParam(FieldMappingFileName, MappingFile({{1, "1"}, {2, "0"}, {3, "3"}, {83, "100"}}));
    testing_support::MessageRecorder messages;
    FieldMapping mapping;
    ASSERT_TRUE(ReadFieldMapping(base.ParameterFiles(), mapping));
    EXPECT_TRUE(messages.messages().empty());

    EXPECT_EQ(mapping.FieldName[1], "Culture");
    EXPECT_EQ(mapping.FieldName[2], "ErrorMark");
    EXPECT_EQ(mapping.FieldName[3], "");  // " " reads as empty
    EXPECT_EQ(mapping.FieldName[83], "Reserve83");
    EXPECT_EQ(mapping.MapSlot[1], 1u);
    EXPECT_EQ(mapping.MapSlot[2], 0u);
    EXPECT_EQ(mapping.MapSlot[3], 3u);
    EXPECT_EQ(mapping.MapSlot[4], 0u);
    EXPECT_EQ(mapping.MapSlot[83], 100u);
    EXPECT_EQ(mapping.Necessary[1], "y");
    EXPECT_EQ(mapping.Necessary[31], "y/n");
    EXPECT_EQ(mapping.CellType[29], "#");
    EXPECT_EQ(mapping.CellType[35], "Int");
    EXPECT_EQ(mapping.MaxLength[1], 30u);
    EXPECT_EQ(mapping.IllegalCheck[1], "y");
    EXPECT_EQ(mapping.Remark[1], "project");
    EXPECT_EQ(mapping.KeyFlag[1], "y");
    EXPECT_EQ(mapping.KeyFlag[2], "n");
}

TEST(ReadFieldMapping, EmptyCellsWithOrWithoutBlankReadAsEmptyAndZero)
{
    BaseFolder base;
    std::string text = "a\nb\n";
    // With "" for the other cells a line reads "MapSlot;;;;;5;;" and so on. A reader that merged
    // neighbouring separators would put the 5 into column 1 instead of column 5.
    for (const char* label :
         {"FieldName", "MapSlot", "Necessary", "CellType", "MaxLength", "IllegalCheck", "Remark", "KeyFlag"})
        text += MappingLine(label, {{5, "5"}}, "") + "\n";
    base.WriteParam(FieldMappingFileName, text);
    FieldMapping mapping;
    ASSERT_TRUE(ReadFieldMapping(base.ParameterFiles(), mapping));
    EXPECT_EQ(mapping.FieldName[4], "");
    EXPECT_EQ(mapping.FieldName[5], "5");
    EXPECT_EQ(mapping.FieldName[6], "");  // columns after an empty one keep their place
    EXPECT_EQ(mapping.MapSlot[4], 0u);
    EXPECT_EQ(mapping.MapSlot[5], 5u);
    EXPECT_EQ(mapping.MaxLength[5], 5u);
}

TEST(ReadFieldMapping, NumberInTheLastCellNeedsItsSeparator)
{
    // Line 4 ends with "...;7" instead of "...;7;": column 83 keeps 0.
    BaseFolder base;
    std::string text = MappingFile({{1, "1"}, {82, "2"}});
    const std::string withSeparator = MappingLine("MapSlot", {{1, "1"}, {82, "2"}, {83, "7"}});
    const std::string withoutSeparator = withSeparator.substr(0, withSeparator.size() - 1);
    // The search text must equal the line that MappingFile wrote, so it repeats the same slots. If
    // they differ, find returns npos and replace throws std::out_of_range.
    text.replace(text.find(MappingLine("MapSlot", {{1, "1"}, {82, "2"}})),
                 MappingLine("MapSlot", {{1, "1"}, {82, "2"}}).size(), withoutSeparator);
    base.WriteParam(FieldMappingFileName, text);
    FieldMapping mapping;
    ASSERT_TRUE(ReadFieldMapping(base.ParameterFiles(), mapping));
    EXPECT_EQ(mapping.MapSlot[82], 2u);
    EXPECT_EQ(mapping.MapSlot[83], 0u);
}

TEST(ReadFieldMapping, CrLfLinesAndWindows1252TextAreRead)
{
    BaseFolder base;
    std::string text = MappingFile({{1, "1"}});
    std::string crlf;
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // The line is swapped after the line ends were converted, which works because it holds no line
    // end itself. The single byte E4 is ä in Windows-1252, so the match with the literal ä below
    // shows that the text is converted while reading.
    const std::string name = MappingLine("FieldName", {{1, "Culture"}, {2, "ErrorMark"}, {83, "Reserve83"}});
    crlf.replace(crlf.find(name), name.size(),
                 MappingLine("FieldName", {{1, "Kultur"}, {2, "Fundort \xE4"}, {83, "Reserve83"}}));
    base.WriteParam(FieldMappingFileName, crlf);
    FieldMapping mapping;
    ASSERT_TRUE(ReadFieldMapping(base.ParameterFiles(), mapping));
    EXPECT_EQ(mapping.FieldName[2], "Fundort ä");
    EXPECT_EQ(mapping.FieldName[83], "Reserve83");
    EXPECT_EQ(mapping.KeyFlag[83], "");  // no CR left in the last cell
}

TEST(ReadFieldMapping, UnreadableFileIsReportedWithNameAndReasonAndFails)
{
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no file
        const char* reason;
    };
    for (const Case c : {Case{"missing", nullptr, "No such file or directory"},
                         Case{"empty", "", "the file is empty"},
                         Case{"cut after line 6", "1\n2\n3\n4\n5\n6\n", "ends after line 6"}}) {
        SCOPED_TRACE(c.name);
        BaseFolder base;
        // In the "missing" case the Params folder still exists, so the failure concerns the file
        // and not its folder.
        if (c.contents != nullptr)
            base.WriteParam(FieldMappingFileName, c.contents);
        testing_support::DialogRecorder dialogs;
        FieldMapping mapping;
        // A value from before the call has to be gone after a failure, so a caller can't go on
        // with the columns of an earlier file.
        mapping.FieldName[1] = "stale";
        EXPECT_FALSE(ReadFieldMapping(base.ParameterFiles(), mapping));
        EXPECT_EQ(mapping.FieldName[1], "");
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const auto& text = dialogs.dialogs()[0].text;
        EXPECT_NE(text.find(base.ParameterFiles() + FieldMappingFileName), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(dialogs.dialogs()[0].type, core::DialogType::Error);
    }
}
