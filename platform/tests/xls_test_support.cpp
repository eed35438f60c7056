#include "platform/tests/xls_test_support.h"

#include "core/tests/test_support.h"
#include "platform/xls/ole_container.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xls_test {

std::string U8(std::uint8_t v) { return std::string(1, static_cast<char>(v)); }

std::string U16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v & 0xFFFF)) + U16(static_cast<std::uint16_t>(v >> 16)); }

std::string F64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::string out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return out;
}

std::string Record(std::uint16_t id, const std::string& payload)
{
    return U16(id) + U16(static_cast<std::uint16_t>(payload.size())) + payload;
}

std::string Str16(const std::string& chars, std::uint16_t count, bool wide)
{
    return U16(count) + U8(wide ? 1 : 0) + chars;
}

std::string Str8(const std::string& ascii)
{
    return U8(static_cast<std::uint8_t>(ascii.size())) + U8(0) + ascii;
}

std::string Bof(std::uint16_t type, std::uint16_t version)
{
    return Record(0x0809, U16(version) + U16(type) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6));
}

std::string Eof() { return Record(0x000A, ""); }

std::string MinimalGlobals()
{
    std::string g = Record(0x0042, U16(1200));
    g += Record(0x003D, U16(0x168) + U16(0x1E) + U16(0x3A5C) + U16(0x2328) + U16(0x38) + U16(0) + U16(0) + U16(1) +
                            U16(0x258));
    const std::string font = U16(200) + U16(0) + U16(0x7FFF) + U16(400) + U16(0) + U8(0) + U8(0) + U8(0) + U8(0) + Str8("Arial");
    for (int i = 0; i < 5; ++i)
        g += Record(0x0031, font);
    for (int i = 0; i < 16; ++i)
        g += Record(0x00E0, U16(0) + U16(0) + U16(i < 15 ? 0xFFF5 : 0x0001) + U8(0x20) + U8(0) + U8(0) +
                                 U8(i < 15 ? 0xF4 : 0) + U32(0) + U32(0) + U16(0x20C0));
    g += Record(0x0293, U16(0x8000) + U8(0) + U8(0xFF));
    return g;
}

std::string BuildStream(const std::string& globals, const std::vector<SheetSpec>& sheets)
{
    std::size_t boundSheetBytes = 0;
    for (const SheetSpec& s : sheets)
        boundSheetBytes += 4 + 6 + 2 + s.name.size();
    const std::string head = Bof(0x0005) + globals;
    std::size_t position = head.size() + boundSheetBytes + 4;  // + EOF
    std::string boundSheets;
    std::string bodies;
    for (const SheetSpec& s : sheets) {
        boundSheets += Record(0x0085, U32(static_cast<std::uint32_t>(position)) + U8(0) + U8(s.type) + Str8(s.name));
        const std::string body = Bof(s.bofType) + s.records + Eof();
        bodies += body;
        position += body.size();
    }
    return head + boundSheets + Eof() + bodies;
}

void WriteXlsFile(const std::string& path, const std::string& stream)
{
    platform::xls::WriteCompoundFile(path, {}, [&](platform::xls::ByteSink& sink) { sink.Append(stream); });
}

namespace {

const char* kPython = "/usr/bin/python3";

int Spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool PeersAvailable()
{
    testing_support::TempDir dir;
    return Spawn({kPython, "-c", "import xlrd, xlwt"}, dir / "out", dir / "err") == 0;
}

std::string RunPeer(const std::vector<std::string>& args)
{
    testing_support::TempDir dir;
    std::vector<std::string> argv{kPython, KORVANE_XLS_PEER_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    const int rc = Spawn(argv, dir / "out", dir / "err");
    const std::string err = testing_support::Exists(dir / "err") ? testing_support::ReadFile(dir / "err") : "";
    EXPECT_EQ(rc, 0) << "peer script failed: " << err;
    return testing_support::Exists(dir / "out") ? testing_support::ReadFile(dir / "out") : "";
}

namespace {

int ToInt(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::map<CellKey, PeerCell> ParseCells(const std::string& text, std::vector<std::string>* other)
{
    std::map<CellKey, PeerCell> cells;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        const auto f = SplitTabs(line);
        if (f[0] == "cell" && f.size() >= 6) {
            cells[CellKey{ToInt(f[1]), ToInt(f[2]), ToInt(f[3])}] = PeerCell{ToInt(f[4]), Unescape(f[5])};
        } else if (other != nullptr) {
            other->push_back(line);
        }
    }
    return cells;
}

}  // namespace xls_test
