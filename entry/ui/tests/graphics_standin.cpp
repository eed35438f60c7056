// Stands in for the graphics program in the window tests. Started with the
// file to open as its one argument, it
// - appends that argument as a line to the file KORVANE_STANDIN_LOG names,
// - redraws the opened file as a KORVANE_STANDIN_REDRAW pixels wide square
//   GIF when that is set (an edited picture),
// - "cuts" KORVANE_STANDIN_PIECES pictures (default none) out of it: GIFs
//   named piece<n>.gif, n free in the folder KORVANE_STANDIN_TEMP, piece i
//   (from 1) being i + 1 pixels wide, each written a little after the last so
//   that their creation times keep their order,
// and exits with 0.

#include "entry/ui/tests/graphics_standin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int Number(const std::string& text)
{
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

bool WriteGif(const std::string& path, const std::string& gif)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << gif;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string opened = argc > 1 ? argv[1] : "";
    if (const std::string log = Environment("KORVANE_STANDIN_LOG"); !log.empty()) {
        std::ofstream out(log, std::ios::app);
        out << opened << '\n';
    }
    if (const int side = Number(Environment("KORVANE_STANDIN_REDRAW")); side > 0 && !WriteGif(opened, entry_testing::StandInGif(side, side)))
        return 1;
    const std::string temp = Environment("KORVANE_STANDIN_TEMP");
    const int pieces = Number(Environment("KORVANE_STANDIN_PIECES"));
    int n = 0;
    for (int i = 1; i <= pieces && !temp.empty(); ++i) {
        std::string path;
        do
            path = temp + "/piece" + std::to_string(++n) + ".gif";
        while (std::filesystem::exists(path));
        if (i > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!WriteGif(path, entry_testing::StandInPiece(i)))
            return 1;
    }
    return 0;
}
