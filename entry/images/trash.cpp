#include "entry/images/trash.h"

#include "core/safe_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <filesystem>

namespace entry {

std::string DesktopTrash::MoveToTrash(const std::string& path, std::error_code& error)
{
    error.clear();
    // The user's trash may not exist yet; without it Qt would not find a
    // trash for the home's file system.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    for (const char* folder : {"/files", "/info"})
        QDir().mkpath(trash + folder);
    QString place;
    if (!QFile::moveToTrash(QString::fromStdString(path), &place) || place.isEmpty()) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return {};
    }
    // A place that is not a full path existing now is no trash: the file is
    // put back and the trash counts as refusing.
    std::error_code ec;
    const std::filesystem::path answered(place.toStdString());
    if (!answered.is_absolute() || !std::filesystem::exists(answered, ec)) {
        core::MoveFileNoReplace(std::filesystem::absolute(answered, ec).string(), path);
        error = std::make_error_code(std::errc::operation_not_permitted);
        return {};
    }
    return answered.string();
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
