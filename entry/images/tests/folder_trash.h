/*
 * Implements the trash interface with plain moves into a folder and back, so tests can look at
 * what was thrown away. The public switches make either direction fail before a file is touched.
 */
#pragma once
// A trash in a folder of the test, which can be told to refuse.

#include "core/safe_files.h"
#include "entry/images/trash.h"

#include <filesystem>
#include <string>

namespace entry_testing {

class FolderTrash : public entry::Trash {
public:
    explicit FolderTrash(std::string folder) : folder_(std::move(folder))
    {
        std::filesystem::create_directories(folder_);
    }

    std::string MoveToTrash(const std::string& path, std::error_code& error) override
    {
        error.clear();
        if (refuse) {
            error = std::make_error_code(refusal);
            return {};
        }
        // The running number keeps files of one name apart: two files a.gif become 1-a.gif and
        // 2-a.gif. A failed move uses up its number too.
        const std::string place =
            folder_ + "/" + std::to_string(++count_) + "-" + std::filesystem::path(path).filename().string();
        error = core::MoveFileNoReplace(path, place);
        return error ? std::string() : place;
    }
    std::error_code Restore(const std::string& place, const std::string& path) override
    {
        if (refuseRestore)
            return std::make_error_code(std::errc::operation_not_permitted);
        return core::MoveFileNoReplace(place, path);
    }
    // How many files the trash holds.
    int Held() const
    {
        // Counted from the folder itself, so a restored file no longer counts.
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_))
            ++n;
        return n;
    }

    bool refuse = false;
    std::errc refusal = std::errc::operation_not_permitted;  // why it refuses
    bool refuseRestore = false;

private:
    std::string folder_;
    int count_ = 0;
};

}  // namespace entry_testing
