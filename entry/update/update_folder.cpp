/*
 * Hashes a folder's files into a control file and signs it. ListUpdateFolder walks the tree
 * through the recursive ListFolder, which appends to one shared ControlFile and stops at the first
 * entry it refuses, so a partial list never reaches the caller. WriteUpdateFolder lists, formats,
 * signs and then writes, so a failure before the writing leaves the folder as it was.
 */
#include "entry/update/update_folder.h"

#include "core/safe_files.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace entry::update {
namespace {

namespace fs = std::filesystem;

// Adds the files below folder + "/" + prefix to control.
bool ListFolder(const std::string& root, const std::string& prefix, ControlFile& control, std::string& error)
{
    std::error_code code;
    std::vector<std::string> names;
    // With code passed in, a folder that cannot be opened gives the end iterator instead of an
    // exception; code then tells a failure from a normal end.
    for (fs::directory_iterator entry(prefix.empty() ? root : root + "/" + prefix, code), end; !code && entry != end;
         entry.increment(code))
        names.push_back(entry->path().filename().string());
    if (code) {
        error = "Cannot read " + root + "/" + prefix + ": " + code.message();
        return false;
    }
    // Directory order depends on the file system; sorting makes the same tree give the same list.
    std::sort(names.begin(), names.end());
    for (const std::string& leaf : names) {
        const std::string name = prefix.empty() ? leaf : prefix + "/" + leaf;
        // Skipped at the top level only: files of these names deeper down are listed like others.
        if (prefix.empty() && (leaf == ControlFileName || leaf == SignatureFileName))
            continue;
        const std::string path = root + "/" + name;
        struct stat info {};
        if (!IsSafeRelativeName(name) || name.find('\t') != std::string::npos) {
            error = "The name " + path + " cannot be published.";
            return false;
        }
        // lstat does not follow links, so a link, even to a plain file, fails both type checks
        // below and is refused.
        if (::lstat(path.c_str(), &info) != 0) {
            error = "Cannot read " + path;
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            if (!ListFolder(root, name, control, error))
                return false;
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            error = path + " is not a plain file; only plain files are published.";
            return false;
        }
        const std::optional<std::string> hash = FileSha256(path);
        if (!hash) {
            error = "Cannot read " + path;
            return false;
        }
        control.files.push_back({name, std::uint64_t(info.st_size), *hash, (info.st_mode & S_IXUSR) != 0});
    }
    return true;
}

}  // namespace

std::optional<ControlFile> ListUpdateFolder(const std::string& folder, const UpdateVersion& version,
                                            std::string& error)
{
    ControlFile control;
    control.version = version;
    if (!ListFolder(folder, "", control, error))
        return std::nullopt;
    return control;
}

std::string WriteUpdateFolder(const std::string& folder, const UpdateVersion& version, const SigningKey& key)
{
    std::string error;
    const std::optional<ControlFile> control = ListUpdateFolder(folder, version, error);
    if (!control)
        return error;
    const std::string text = FormatControlFile(*control);
    const std::string signature = key.Sign(text);
    if (signature.size() != 64)
        return "The control file cannot be signed.";
    // The text written is the very string that was signed, because the updater verifies the
    // signature over the bytes it downloads.
    for (const auto& [name, content] : {std::pair<std::string, std::string>{ControlFileName, text},
                                        {SignatureFileName, EncodeBase64(signature) + "\n"}}) {
        if (const std::error_code code = core::AtomicWriteFile(folder + "/" + name, content))
            return "Cannot write " + folder + "/" + name + ": " + code.message();
    }
    return {};
}

}  // namespace entry::update
