// Test helper started by the process tests. Waits KORVANE_ECHO_SLEEP_MS
// milliseconds, then writes to the file KORVANE_ECHO_FILE its working folder
// and each of its arguments (argv[0] included), each followed by a NUL byte,
// and a final "END"; exits with the code KORVANE_ECHO_EXIT.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const char* sleepMs = std::getenv("KORVANE_ECHO_SLEEP_MS");
    if (sleepMs != nullptr)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleepMs)));
    if (const char* file = std::getenv("KORVANE_ECHO_FILE")) {
        std::string record = std::filesystem::current_path().string();
        record += '\0';
        for (int i = 0; i < argc; ++i) {
            record += argv[i];
            record += '\0';
        }
        record += "END";
        std::ofstream(file, std::ios::binary) << record;
    }
    const char* code = std::getenv("KORVANE_ECHO_EXIT");
    return code != nullptr ? std::atoi(code) : 0;
}
