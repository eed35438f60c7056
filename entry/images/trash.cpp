#include "entry/images/trash.h"

#include "core/safe_files.h"

#include <QFile>
#include <QString>

#include <filesystem>

namespace entry {

std::string DesktopTrash::MoveToTrash(const std::string& path, std::error_code& error)
{
    error.clear();
    QString place;
    if (!QFile::moveToTrash(QString::fromStdString(path), &place) || place.isEmpty()) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return {};
    }
    return place.toStdString();
}

std::error_code DesktopTrash::Restore(const std::string& place, const std::string& path)
{
    if (const auto error = core::MoveFileNoReplace(place, path))
        return error;
    // <trash>/files/<name> is described by <trash>/info/<name>.trashinfo.
    const std::filesystem::path file(place);
    if (file.parent_path().filename() == "files") {
        const auto info = file.parent_path().parent_path() / "info" / (file.filename().string() + ".trashinfo");
        std::error_code ignored;
        std::filesystem::remove(info, ignored);
    }
    return {};
}

}  // namespace entry
