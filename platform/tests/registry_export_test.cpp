/*
 * Tests the text format of registry exports in both directions. Most tests send text through
 * Parse, which splits it into statements and applies them to an empty tree, and then compare that
 * tree or single values from it. The round-trip tests first build a tree and format it, so they
 * rely on tree equality covering keys, values and types. The remaining cases feed in hand-written
 * files: other encodings, deletion lines, and malformed text that must be refused with the right
 * line.
 */
#include "core/utf16.h"
#include "platform/registry_error.h"
#include "platform/registry_export.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using platform::RegistryTree;
using platform::RegistryValue;
using platform::RootKey;
using platform::ValueType;

// The root says which root key the statements have to belong to; a key of another root is an
// error, as the last malformed case below shows. "test.reg" is only a label for error messages,
// and no file is opened.
RegistryTree Parse(const std::string& bytes, RootKey root = RootKey::HKEY_CURRENT_USER)
{
    RegistryTree tree;
    platform::ApplyRegistryStatements(platform::ParseRegistryExport(bytes, "test.reg"), root, tree, "test.reg");
    return tree;
}

// Throws on a missing key or value, so the test fails with a message instead of following a null
// pointer. The reference points into the tree, which must outlive it.
const RegistryValue& ValueAt(const RegistryTree& tree, const std::string& key, const std::string& name)
{
    const platform::RegistryKey* k = tree.FindKey(key);
    if (k == nullptr)
        throw std::runtime_error("no key " + key);
    const RegistryValue* v = k->FindValue(name);
    if (v == nullptr)
        throw std::runtime_error("no value " + name);
    return *v;
}

constexpr const char* kParams = "Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Params";

TEST(RegistryExport, TypedValuesSurviveTheRoundTrip)
{
    // The bytes wrap at 256 (37 * 7 = 259 gives 3), so high and low ones are mixed. Written as hex
    // pairs with commas, 100 bytes take 299 characters, which forces the formatter to continue the
    // value over several lines.
    std::string longBytes;
    for (int i = 0; i < 100; ++i)
        longBytes += static_cast<char>(i * 7);
    const struct {
        const char* name;
        RegistryValue value;
    } values[] = {
        {"Quote", RegistryValue::String(R"(Zürich "Grab 7" C:\Daten\ \\server)")},
        {"Empty", RegistryValue::String("")},
        {"TwoLines", RegistryValue::String("first\r\nsecond")},
        {"Expand", RegistryValue::ExpandString("%HOME%/Bilder/Ölmühle")},
        {"Zero", RegistryValue::DWord(0)},
        {"Ten", RegistryValue::DWord(10)},
        {"Max", RegistryValue::DWord(0xFFFFFFFF)},
        {"NoBytes", RegistryValue::Binary("")},
        {"Bytes", RegistryValue::Binary("\x00\x01\xFF"s)},
        {"LongBytes", RegistryValue::Binary(longBytes)},
        {"Multi", RegistryValue::Raw(ValueType::MultiString, core::Utf8ToUtf16Le("a\0b\0\0"s))},
        {"ShortDWord", RegistryValue::Raw(ValueType::DWord, "\x41\x08"s)},  // as imported, not four bytes
        {"", RegistryValue::String("the default value")},
    };
    RegistryTree tree;
    // CreateKey gets the same path each time and has to return the existing key; otherwise only
    // the last value would be left.
    for (const auto& v : values)
        tree.CreateKey(kParams).SetValue(v.name, v.value);

    const std::string text = platform::FormatRegistryExport(tree, RootKey::HKEY_CURRENT_USER);
    // Equality covers the type as well, so a DWord value of only two bytes must come back as that,
    // neither padded nor turned into plain binary.
    EXPECT_EQ(Parse(text), tree) << text;

    // Readable and editable by hand.
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\n\n"));
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Params]\n"), std::string::npos);
    // In quoted text both the quote and the backslash are escaped with a backslash, so the two in
    // front of server become four.
    EXPECT_NE(text.find(R"("Quote"="Zürich \"Grab 7\" C:\\Daten\\ \\\\server")"), std::string::npos);
    // Ten is written as eight hex digits, 0000000a.
    EXPECT_NE(text.find("\"Ten\"=dword:0000000a\n"), std::string::npos);
    EXPECT_NE(text.find("\"Bytes\"=hex:00,01,ff\n"), std::string::npos);
    // A quoted string has to stay on one line, so text with a line break is written as the bytes
    // of a string value, type 1.
    EXPECT_NE(text.find("\"TwoLines\"=hex(1):"), std::string::npos);
    // The bytes are UTF-16LE: "%" is 25,00 and "H" is 48,00.
    EXPECT_NE(text.find("\"Expand\"=hex(2):25,00,48,00"), std::string::npos);
    EXPECT_NE(text.find("@=\"the default value\""), std::string::npos);
    // Measures each line without its newline and in bytes, so an umlaut counts as two.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
}

TEST(RegistryExport, NamesWithTheFormatsOwnCharactersSurviveTheRoundTrip)
{
    const std::string names[] = {"a\"b", "a\\b", "a=b", "[x]", "x]", "@", ";c", " lead", "trail ", "Ölmühle",
                                 "\\", "\"", "=", "x\"=\"y", "-x", "tab\tx"};
    // Each name serves once as a key and, within every such key, as a value name, so the
    // characters are tried in brackets and in quotes. In a key path the backslash separates
    // levels, so "a\b" makes b below a.
    for (const std::string& name : names) {
        RegistryTree tree;
        platform::RegistryKey& key = tree.CreateKey("Software\\" + name);
        // The data ends in a backslash, a quote, an equals sign and a bracket, to catch a parser
        // that looks for the end of the name or value by searching for those characters.
        for (const std::string& valueName : names)
            key.SetValue(valueName, RegistryValue::String(valueName + "\\\"=["));
        // The list also holds a value really named "@". It is written in quotes and the default
        // value without them, and the two must not merge.
        key.SetValue("", RegistryValue::DWord(5));  // the default value, "@"
        const std::string text = platform::FormatRegistryExport(tree, RootKey::HKEY_CURRENT_USER);
        EXPECT_EQ(Parse(text), tree) << text;
    }
}

TEST(RegistryExport, KeysWithoutValuesAreKept)
{
    RegistryTree tree;
    tree.CreateKey("Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Jobs\\Job001");
    tree.CreateKey("Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Modes");
    const RegistryTree back = Parse(platform::FormatRegistryExport(tree, RootKey::HKEY_CURRENT_USER));
    // Keys with no values need a line of their own in the export, or they would vanish on the way
    // back.
    EXPECT_EQ(back, tree);
    ASSERT_NE(back.FindKey("Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Modes"), nullptr);
    EXPECT_TRUE(back.FindKey("Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Modes")->values().empty());
}

TEST(RegistryExport, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    // Both headers name the same key and each pair of value lines the same value, so four lines
    // leave two values. The later line sets the data, the earlier one the spelling.
    const RegistryTree tree = Parse("Windows Registry Editor Version 5.00\n\n"
                                    "[HKEY_CURRENT_USER\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Params]\n"
                                    "\"ParamsPath\"=\"/old\"\n"
                                    "[hkey_current_user\\SOFTWARE\\vantrel ltd\\KORVANEENTRY 5.0\\params]\n"
                                    "\"PARAMSPATH\"=\"/new\"\n"
                                    "\"Ärger\"=\"1\"\n"
                                    "\"ÄRGER\"=\"2\"\n");
    const platform::RegistryKey* params = tree.FindKey("software\\VANTREL LTD\\KorvaneEntry 5.0\\PARAMS");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->name(), "Params");
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(params->values().size(), 2u);
    EXPECT_EQ(params->values()[0].name, "ParamsPath");
    EXPECT_EQ(params->FindValue("paramspath")->text(), "/new");
    EXPECT_EQ(params->values()[1].name, "Ärger");
    EXPECT_EQ(params->FindValue("ärger")->text(), "2");
    // Folding is to upper case, letter by letter: ä, plain Greek and Cyrillic letters change,
    // while ß and the accented έ stay as they are.
    EXPECT_EQ(platform::FoldRegistryName("Straße ärger Ωμέγα жук"), "STRAßE ÄRGER ΩΜέΓΑ ЖУК");
}

TEST(RegistryExport, ReadsWindowsExportsInUtf16WithByteOrderMark)
{
    // As regedit writes it: UTF-16LE with a byte-order mark, CRLF, an
    // expandable string continued over several lines, a comment.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "; exported on the old machine\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Config]\r\n"
        "\"Benutzer\"=\"Oberverwalter\"\r\n"
        "\"GraphicsProgrammPath\"=\"C:\\\\Programme\\\\Grafik\\\\grafik.exe\"\r\n"
        "\"Ort\"=\"Köln\"\r\n"
        "\"Count\"=dword:00000063\r\n"
        "\"Path\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,\\\r\n"
        "  00,45,00,25,00,00,00\r\n"
        "\r\n";
    // FF FE is the byte-order mark U+FEFF in little-endian order, and it is what tells the reader
    // to decode the rest as UTF-16LE.
    const std::string bytes = "\xFF\xFE"s + core::Utf8ToUtf16Le(text);
    const RegistryTree tree = Parse(bytes);
    const std::string config = "Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Config";
    EXPECT_EQ(ValueAt(tree, config, "Benutzer").text(), "Oberverwalter");
    EXPECT_EQ(ValueAt(tree, config, "GraphicsProgrammPath").text(), "C:\\Programme\\Grafik\\grafik.exe");
    EXPECT_EQ(ValueAt(tree, config, "Ort").text(), "Köln");
    // Hex 63 is 6 * 16 + 3 = 99.
    EXPECT_EQ(ValueAt(tree, config, "Count").dword(), 99u);
    // The continued line must be joined first: 11 characters stand on the first line and "E", "%"
    // and the closing zero on the second, 28 bytes in all.
    EXPECT_EQ(ValueAt(tree, config, "Path"), RegistryValue::ExpandString("%USERPROFILE%"));
}

TEST(RegistryExport, ReadsRegedit4FilesInWindows1252)
{
    // In this older format the text is in a single-byte encoding: F6 is ö in Windows-1252 and
    // would not be valid UTF-8 here. The hex(2) bytes follow suit, with one byte per character, so
    // 25,50,41,54,48,25,00 is "%PATH%" and its closing zero.
    const std::string bytes = "REGEDIT4\r\n\r\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\r\n"
                              "\"ProgramFilesDir\"=\"C:\\\\Programme\"\r\n"
                              "\"Ort\"=\"K\xF6ln\"\r\n"
                              "\"Path\"=hex(2):25,50,41,54,48,25,00\r\n";
    const RegistryTree tree = Parse(bytes, RootKey::HKEY_LOCAL_MACHINE);
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion";
    EXPECT_EQ(ValueAt(tree, key, "ProgramFilesDir").text(), "C:\\Programme");
    EXPECT_EQ(ValueAt(tree, key, "Ort").text(), "Köln");
    EXPECT_EQ(ValueAt(tree, key, "Path"), RegistryValue::ExpandString("%PATH%"));
}

TEST(RegistryExport, DeletionLinesRemoveKeysAndValues)
{
    // Statements take effect in file order: B is opened a second time to delete "x", spelled "X"
    // there, and C is created before it is deleted. The value line under the deleted key must
    // neither fail nor bring the key back.
    const RegistryTree tree = Parse("Windows Registry Editor Version 5.00\n"
                                    "[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n"
                                    "[HKEY_CURRENT_USER\\A\\C]\n"
                                    "[HKEY_CURRENT_USER\\A\\B]\n\"X\"=-\n"
                                    "[-HKEY_CURRENT_USER\\A\\C]\n\"ignored\"=\"value of a deleted key\"\n");
    EXPECT_EQ(tree.FindKey("A\\C"), nullptr);
    ASSERT_NE(tree.FindKey("A\\B"), nullptr);
    EXPECT_EQ(tree.FindKey("A\\B")->FindValue("x"), nullptr);
    EXPECT_EQ(ValueAt(tree, "A\\B", "y").text(), "2");
}

TEST(RegistryExport, TextOutsideTheFormatIsReportedWithFileAndLine)
{
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    // The reason is only a part of the expected message. For the byte list that breaks off in a
    // continuation, the line expected is the one where the value starts.
    const struct {
        std::string text;
        int line;
        const char* reason;
    } cases[] = {
        {"[HKEY_CURRENT_USER\\A]\n", 1, "first line must be"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"C:\\Daten\"\n", 4, "unknown escape"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"open\n", 4, "missing closing quote"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"x\" y\n", 4, "unexpected text"},
        {header + "[HKEY_CURRENT_USER\\A]\n\n\"a\"=dword:123456789\n", 5, "one to eight hex digits"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,2g\n", 4, "\"2g\" is not a hex byte"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,,02\n", 4, "byte is missing"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\\\n", 4, "past the end of the file"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=qword:1\n", 4, "unknown value type"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\" \"b\"\n", 4, "\"=\" expected"},
        {header + "\"a\"=\"b\"\n", 3, "before the first [key]"},
        {header + "[HKEY_CLASSES_ROOT\\A]\n", 3, "unknown root key \"HKEY_CLASSES_ROOT\""},
        {header + "[HKEY_CURRENT_USER\\A\n", 3, "must be \"[key]\""},
        {header + "[HKEY_CURRENT_USER\\A]\nParamsPath=/x\n", 4, "line not understood"},
        {header + "[HKEY_LOCAL_MACHINE\\A]\n", 3, "a key of HKEY_LOCAL_MACHINE among the keys of HKEY_CURRENT_USER"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.text);
            // Reached only when Parse did not throw. It records a failure without leaving the
            // loop, so the other cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const platform::RegistryFileError& e) {
            EXPECT_EQ(e.file(), "test.reg");
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
            // The full message has to carry the file name and line too, not just the separate
            // accessors.
            EXPECT_NE(std::string(e.what()).find("test.reg cannot be read, line " + std::to_string(c.line) + ": "), std::string::npos);
        }
    }
}

TEST(RegistryExport, EmptyFileIsAnEmptyStore)
{
    // A file with no text needs no header line, although text without one is refused in the test
    // above.
    EXPECT_EQ(Parse(""), RegistryTree());
    EXPECT_EQ(Parse("\n\n"), RegistryTree());
}

}  // namespace
