#include "core/tests/test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent)
{
    std::string pattern = parent + "/korvane-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create temporary folder in " + parent);
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string SecondFileSystem()
{
    const std::string candidate = "/dev/shm";
    struct stat other {}, temp {};
    if (::stat(candidate.c_str(), &other) != 0 || !S_ISDIR(other.st_mode) || ::access(candidate.c_str(), W_OK) != 0 ||
        ::stat(std::filesystem::temp_directory_path().c_str(), &temp) != 0 || other.st_dev == temp.st_dev)
        return {};
    return candidate;
}

void WriteFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << contents;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

MessageRecorder::MessageRecorder()
    : messages_(std::make_shared<std::vector<std::string>>()),
      scope_([m = messages_](const std::string& text) { m->push_back(text); })
{
}

}  // namespace testing_support
