/*
 * Reads and writes a settings tree as text in the .reg format of the Windows registry editor.
 * Reading has two stages: ParseRegistryExport decodes the bytes, splits them into numbered lines
 * and lets Parser turn these into a list of statements; ApplyRegistryStatements then replays that
 * list, in order, on a tree. A syntax error therefore ends the first stage before a tree is
 * touched. Writing is a single pass from FormatRegistryExport through AppendKeys and AppendValue.
 */
#include "platform/registry_export.h"

#include "core/text_encoding.h"
#include "core/utf16.h"
#include "platform/registry_error.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

// The text is a view into the decoded file, so that string must outlive every Line; the number is
// 1-based and goes into error messages.
struct Line {
    std::string_view text;
    int number;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    return TrimRight(TrimLeft(s));
}

// Changes ASCII letters only ('a' 97 becomes 'A' 65), without the locale, so the bytes of a
// multi-byte UTF-8 character pass unchanged.
char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = UpperAscii(c);
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The file's text as UTF-8.
std::string DecodeExport(std::string_view bytes)
{
    // FF FE is the byte order mark of UTF-16LE and is cut off before conversion. The casts matter
    // where char is signed: a plain 0xFF byte would compare as -1 and never match.
    if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xFF &&
        static_cast<std::uint8_t>(bytes[1]) == 0xFE)
        return core::Utf16LeToUtf8(bytes.substr(2));
    return core::DecodeText(bytes);
}

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i < text.size() || i > start)
                lines.push_back(Line{text.substr(start, i - start), number});
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
            ++number;
        }
    }
    return lines;
}

std::optional<RootKey> ParseRootName(std::string_view name)
{
    if (EqualsIgnoringCase(name, "HKEY_CURRENT_USER") || EqualsIgnoringCase(name, "HKCU"))
        return RootKey::HKEY_CURRENT_USER;
    if (EqualsIgnoringCase(name, "HKEY_LOCAL_MACHINE") || EqualsIgnoringCase(name, "HKLM"))
        return RootKey::HKEY_LOCAL_MACHINE;
    return std::nullopt;
}

// Makes one pass over the lines and collects statements. Its state is the header form, the section
// opened by the last key line, and index_, which a hex value moves forward while it takes in
// continuation lines. Any error throws, so a partial list is never returned.
class Parser {
public:
    Parser(std::vector<Line> lines, const std::string& fileName) : lines_(std::move(lines)), fileName_(fileName) {}

    std::vector<RegistryStatement> Run()
    {
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            const Line& line = lines_[index_];
            const std::string_view text = Trim(line.text);
            if (text.empty() || text.front() == ';')
                continue;
            // The first line that is neither blank nor a comment must be one of the two headers,
            // matched exactly, case included. Which one it was decides later how the bytes of text
            // values are read.
            if (!headerSeen_) {
                if (text == kHeader5) {
                    regedit4_ = false;
                } else if (text == kHeader4) {
                    regedit4_ = true;
                } else {
                    Fail(line.number, "not a registry file; the first line must be \"" + std::string(kHeader5) +
                                          "\" or \"" + std::string(kHeader4) + "\"");
                }
                headerSeen_ = true;
                continue;
            }
            if (text.front() == '[')
                ParseKeyLine(text, line.number);
            else if (text.front() == '"' || text.front() == '@')
                ParseValueLine(TrimLeft(line.text), line.number);
            else
                Fail(line.number, "line not understood; expected a [key] or a \"name\"=value line");
        }
        // A member is not moved implicitly on return, so the move saves copying the list; it also
        // leaves the parser good for one Run only.
        return std::move(statements_);
    }

private:
    [[noreturn]] void Fail(int line, const std::string& reason) const
    {
        throw RegistryFileError(fileName_, line, reason);
    }

    void ParseKeyLine(std::string_view text, int number)
    {
        // The line is already trimmed, so a comment after the bracket fails here. The size test
        // refuses "[]", which has no name between its brackets.
        if (text.back() != ']' || text.size() < 3)
            Fail(number, "a key line must be \"[key]\"");
        std::string_view inner = text.substr(1, text.size() - 2);
        RegistryStatement st;
        st.kind = RegistryStatement::Kind::Key;
        if (!inner.empty() && inner.front() == '-') {
            st.kind = RegistryStatement::Kind::DeleteKey;
            inner.remove_prefix(1);
        }
        // Without a backslash find gives npos, and substr then takes the whole text as the root
        // name; keyPath stays empty, which stands for the root key itself.
        const std::size_t slash = inner.find('\\');
        const std::string_view rootName = inner.substr(0, slash);
        const std::optional<RootKey> root = ParseRootName(rootName);
        if (!root)
            Fail(number, "unknown root key \"" + std::string(rootName) +
                             "\"; the store keeps HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE");
        st.root = *root;
        if (slash != std::string_view::npos) {
            const std::vector<std::string> parts = SplitKeyPath(inner.substr(slash + 1));
            // A path of exactly kMaxKeyDepth parts still passes.
            if (parts.size() > kMaxKeyDepth)
                Fail(number, "a key nested more than " + std::to_string(kMaxKeyDepth) + " levels deep");
            for (const std::string& part : parts) {
                if (!st.keyPath.empty())
                    st.keyPath += '\\';
                st.keyPath += part;
            }
        }
        st.line = number;
        // Copied before st is moved into the list, since the value lines that follow take their
        // root, path and kind from section_.
        section_ = st;
        statements_.push_back(std::move(st));
    }

    // A quoted text starting at s[0] == '"'; s is advanced past the closing quote.
    std::string ParseQuoted(std::string_view& s, int number) const
    {
        // Undoes the escapes that Quote writes: the text "a\"b" between its quotes yields a"b. At
        // the break i stands on the closing quote, so removing i + 1 characters leaves s at
        // whatever follows, such as the "=" after a name.
        std::string out;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= s.size())
                Fail(number, "missing closing quote");
            const char c = s[i];
            if (c == '"')
                break;
            if (c == '\\') {
                if (i + 1 >= s.size())
                    Fail(number, "missing closing quote");
                const char next = s[i + 1];
                if (next != '\\' && next != '"')
                    Fail(number, std::string("unknown escape \"\\") + next +
                                     "\" in a quoted text; write \\\\ for a backslash");
                out += next;
                ++i;
                continue;
            }
            out += c;
        }
        s.remove_prefix(i + 1);
        return out;
    }

    // Handles name, "=" and data in turn; "@" leaves valueName empty, which is the key's default
    // value. Values under a deleted key are parsed like others although they are dropped at the
    // end, so a syntax error in them is still reported. Run guarantees that text is not empty,
    // which rest.front() relies on.
    void ParseValueLine(std::string_view text, int number)
    {
        if (!section_)
            Fail(number, "a value before the first [key] line");
        RegistryStatement st;
        st.root = section_->root;
        st.keyPath = section_->keyPath;
        st.line = number;
        std::string_view rest = text;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            st.valueName = ParseQuoted(rest, number);
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=')
            Fail(number, "\"=\" expected after the value name");
        rest = Trim(rest.substr(1));

        if (rest == "-") {
            st.kind = RegistryStatement::Kind::DeleteValue;
        } else if (!rest.empty() && rest.front() == '"') {
            std::string textValue = ParseQuoted(rest, number);
            if (!Trim(rest).empty())
                Fail(number, "unexpected text after the quoted value");
            st.kind = RegistryStatement::Kind::Value;
            st.value = RegistryValue::String(std::move(textValue));
        } else if (StartsWithIgnoringCase(rest, "dword:")) {
            st.kind = RegistryStatement::Kind::Value;
            st.value = RegistryValue::DWord(ParseDWord(rest.substr(6), number));
        } else if (StartsWithIgnoringCase(rest, "hex")) {
            st.kind = RegistryStatement::Kind::Value;
            st.value = ParseHexValue(rest.substr(3), number);
        } else {
            Fail(number, "unknown value type; expected \"text\", dword:, hex: or hex(n):");
        }
        // Values of a deleted key are not applied.
        if (section_->kind == RegistryStatement::Kind::Key)
            statements_.push_back(std::move(st));
    }

    // Eight digits fill 32 bits exactly, so the length check also rules out overflow. "1f" gives
    // 1, then 1 * 16 + 15 = 31. ParseHexValue uses it as well for the number in hex(n).
    std::uint32_t ParseDWord(std::string_view digits, int number) const
    {
        if (digits.empty() || digits.size() > 8)
            Fail(number, "a dword value needs one to eight hex digits");
        std::uint32_t n = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0)
                Fail(number, "a dword value needs one to eight hex digits");
            n = (n << 4) | static_cast<std::uint32_t>(d);
        }
        return n;
    }

    // rest follows "hex": either ":" or "(n):", then the bytes, continued on
    // following lines while a line ends with "\".
    RegistryValue ParseHexValue(std::string_view rest, int number)
    {
        ValueType type = ValueType::Binary;
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            // When ")" is missing the length is 0, because close - 1 would be a huge number; the
            // test below then reports the line.
            const std::string_view digits = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
            if (close == std::string_view::npos || digits.empty() || digits.size() > 8)
                Fail(number, "a value type hex(n) needs a hex number n");
            type = static_cast<ValueType>(ParseDWord(digits, number));
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':')
            Fail(number, "\":\" expected after hex");
        rest.remove_prefix(1);

        std::string list(TrimRight(rest));
        // Joins the continuation lines into one list before any byte is read. Moving index_ keeps
        // Run from parsing those lines again as statements, while errors go on naming the line
        // where the value began.
        while (!list.empty() && list.back() == '\\') {
            list.pop_back();
            if (index_ + 1 >= lines_.size())
                Fail(number, "the value continues past the end of the file");
            ++index_;
            list += Trim(lines_[index_].text);
        }

        std::string bytes;
        // A view into list, valid because list no longer changes from here on.
        std::string_view items = list;
        while (!items.empty()) {
            const std::size_t comma = items.find(',');
            const std::string_view item = Trim(items.substr(0, comma));
            const bool last = comma == std::string_view::npos;
            // A comma that ends the list is accepted, but a gap between bytes, as in "01,,02", is
            // an error.
            if (item.empty()) {
                if (!last && Trim(items.substr(comma + 1)).empty())
                    break;  // a trailing comma
                Fail(number, "a byte is missing in the hex list");
            }
            if (item.size() > 2 || HexDigit(item[0]) < 0 || (item.size() == 2 && HexDigit(item[1]) < 0))
                Fail(number, std::string(1, '"').append(item).append("\" is not a hex byte"));
            // One digit is enough for a byte: "a" gives 10, "1f" gives 1 * 16 + 15 = 31.
            int value = HexDigit(item[0]);
            if (item.size() == 2)
                value = value * 16 + HexDigit(item[1]);
            bytes += static_cast<char>(value);
            if (last)
                break;
            items.remove_prefix(comma + 1);
        }

        // Converted so that a text type reaches Raw as UTF-16LE from either header form; under the
        // version 5 header the bytes are passed on as they stand.
        if (regedit4_ && (type == ValueType::String || type == ValueType::ExpandString ||
                          type == ValueType::MultiString)) {
            // REGEDIT4 stores these texts one byte per character.
            bytes = core::Utf8ToUtf16Le(core::DecodeText(bytes));
        }
        return RegistryValue::Raw(type, std::move(bytes));
    }

    std::vector<Line> lines_;
    // A reference, so the caller's file name must outlive the parser.
    const std::string& fileName_;
    std::size_t index_ = 0;
    bool headerSeen_ = false;
    bool regedit4_ = false;
    // Empty until the first key line, which is how a value without a key is noticed.
    std::optional<RegistryStatement> section_;
    std::vector<RegistryStatement> statements_;
};

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

void AppendHexByte(std::string& out, std::uint8_t b)
{
    constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
}

// prefix is the text before the bytes ("hex:" or "hex(2):" after the name).
// Lines are broken after a comma with a trailing "\", as regedit does.
void AppendHexList(std::string& out, std::size_t prefixLength, std::string_view bytes)
{
    std::size_t column = prefixLength;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits and a comma, or just two digits for the last byte, which has no comma.
        const std::size_t width = (i + 1 < bytes.size()) ? 3 : 2;
        if (column + width > 77 && column > 2) {
            out += "\\\n  ";
            column = 2;
        }
        AppendHexByte(out, static_cast<std::uint8_t>(bytes[i]));
        if (i + 1 < bytes.size())
            out += ',';
        column += width;
    }
}

// Digits come out lowest first and are inserted at the front: 16 gives "10". The do-while makes
// type 0 yield "0" instead of an empty text.
std::string TypeHexNumber(ValueType type)
{
    constexpr char kDigits[] = "0123456789abcdef";
    auto n = static_cast<std::uint32_t>(type);
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[n & 0xF]);
        n >>= 4;
    } while (n != 0);
    return digits;
}

// A line break inside quotes would be cut by SplitLines when the file is read back. The explicit
// length 3 is needed because the set contains a NUL, at which a plain literal would end.
bool NeedsHexForm(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

void AppendValue(std::string& out, const RegistryKey::Value& entry)
{
    // Remembered so that AppendHexList can be told how wide the line already is after name and
    // prefix.
    const std::size_t lineStart = out.size();
    out += entry.name.empty() ? std::string("@") : Quote(entry.name);
    out += '=';
    const RegistryValue& value = entry.value;
    std::string bytes;
    std::string prefix;
    switch (value.type()) {
    case ValueType::String: {
        // Text that is not valid UTF-8 goes through DecodeText first, since the export is written
        // as UTF-8.
        const std::string text = core::IsValidUtf8(value.text()) ? value.text() : core::DecodeText(value.text());
        if (!NeedsHexForm(text)) {
            out += Quote(text);
            out += '\n';
            return;
        }
        prefix = "hex(1):";
        // UTF-16LE with a two-byte terminator: "a", a line feed and "b" become
        // 61,00,0a,00,62,00,00,00.
        bytes = core::Utf8ToUtf16Le(text) + std::string(2, '\0');
        break;
    }
    case ValueType::ExpandString:
        prefix = "hex(2):";
        bytes = core::Utf8ToUtf16Le(value.text()) + std::string(2, '\0');
        break;
    case ValueType::DWord: {
        if (!value.bytes().empty()) {
            // Integer data that is not four bytes long (kept from an
            // imported file) is written back as it came.
            prefix = "hex(4):";
            bytes = value.bytes();
            break;
        }
        out += "dword:";
        // Highest byte first and always eight digits, so 10 is written as dword:0000000a.
        for (int shift = 24; shift >= 0; shift -= 8)
            AppendHexByte(out, static_cast<std::uint8_t>(value.dword() >> shift));
        out += '\n';
        return;
    }
    case ValueType::Binary:
        prefix = "hex:";
        bytes = value.bytes();
        break;
    // Other types keep their number in the prefix and their bytes unchanged, so ParseHexValue gets
    // back the same type and data.
    default:
        prefix = "hex(" + TypeHexNumber(value.type()) + "):";
        bytes = value.bytes();
        break;
    }
    out += prefix;
    AppendHexList(out, out.size() - lineStart, bytes);
    out += '\n';
}

// The key `root` (named rootName) and every key below it, each after its
// parent and the subkeys in their order; walked with a list of its own
// rather than by recursion, so no depth of keys can exhaust the stack.
void AppendKeys(std::string& out, const RegistryKey& root, const std::string& rootName)
{
    struct Pending {
        const RegistryKey* key;
        std::string path;
    };
    std::vector<Pending> pending{{&root, rootName}};
    while (!pending.empty()) {
        // Moved out before pop_back, because the pushes below may reuse or reallocate the storage
        // it came from.
        Pending item = std::move(pending.back());
        pending.pop_back();
        const RegistryKey& key = *item.key;
        // Keys below the root are written even when empty, or they would be lost on reading; the
        // root gets a section only if it has values.
        if (item.path.find('\\') != std::string::npos || !key.values().empty()) {
            out += '[';
            out += item.path;
            out += "]\n";
            for (const RegistryKey::Value& entry : key.values())
                AppendValue(out, entry);
            out += '\n';
        }
        // Pushed last first, so the first subkey is written next.
        for (auto sub = key.subkeys().rbegin(); sub != key.subkeys().rend(); ++sub)
            pending.push_back({&*sub, item.path + '\\' + sub->name()});
    }
}

}  // namespace

// The decoded text is held here while Parser works on views into it; the statements own their
// strings, so they may outlive it.
std::vector<RegistryStatement> ParseRegistryExport(std::string_view bytes, const std::string& fileName)
{
    const std::string text = DecodeExport(bytes);
    return Parser(SplitLines(text), fileName).Run();
}

// Changes the tree statement by statement, so order counts: a key deleted and then named again
// starts afresh. If a statement throws, those before it stay applied, and a caller that wants all
// or nothing must pass a tree it can discard.
void ApplyRegistryStatements(const std::vector<RegistryStatement>& statements, RootKey root, RegistryTree& tree,
                             const std::string& fileName)
{
    for (const RegistryStatement& st : statements) {
        if (st.root != root)
            throw RegistryFileError(fileName, st.line,
                                    "a key of " + std::string(RootKeyName(st.root)) + " among the keys of " +
                                        std::string(RootKeyName(root)));
        try {
            switch (st.kind) {
            case RegistryStatement::Kind::Key:
                tree.CreateKey(st.keyPath);
                break;
            case RegistryStatement::Kind::DeleteKey:
                // An empty path is the root itself, as in "[-HKEY_CURRENT_USER]".
                if (st.keyPath.empty())
                    throw RegistryFileError(fileName, st.line, "the root key cannot be deleted");
                tree.DeleteKey(st.keyPath);
                break;
            case RegistryStatement::Kind::Value:
                tree.CreateKey(st.keyPath).SetValue(st.valueName, st.value);
                break;
            case RegistryStatement::Kind::DeleteValue:
                // FindKey rather than CreateKey, so removing a value from a missing key does
                // nothing and creates no key.
                if (RegistryKey* key = tree.FindKey(st.keyPath))
                    key->DeleteValue(st.valueName);
                break;
            }
        } catch (const RegistryFileError&) {
            // Must stand before the RegistryError handler, its base class, which would otherwise
            // replace the exact reason with the general one below.
            throw;
        } catch (const RegistryError&) {
            throw RegistryFileError(fileName, st.line, "a name with a line break or NUL character");
        }
    }
}

// Gives UTF-8 text with "\n" line ends and no byte order mark, in a form ParseRegistryExport
// accepts. An empty tree yields just the header and a blank line.
std::string FormatRegistryExport(const RegistryTree& tree, RootKey root)
{
    std::string out(kHeader5);
    out += "\n\n";
    AppendKeys(out, tree.root(), std::string(RootKeyName(root)));
    return out;
}

}  // namespace platform
