#include "core/desktop_trash.h"

#include "core/current_folder.h"
#include "core/fd_io.h"
#include "core/file_steps.h"
#include "core/safe_files.h"
#include "core/text_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace core {
namespace {

namespace fs = std::filesystem;
using detail::Errno;
using detail::LastErrno;
using detail::Step;

constexpr int kMostNames = 10000;
constexpr std::string_view kInfoSuffix = ".trashinfo";
// The hidden file an info is written to before it gets its name.
constexpr std::string_view kDraftPrefix = ".trashinfo.part-";
// The first line of a note of a trash move.
constexpr std::string_view kNoteHead = "trash move\n";
// More than any note or info this program writes holds: a path is at most
// PATH_MAX bytes, three times as long percent-encoded, and a note holds the
// trash, the name and the info. Infos that other programs write for paths
// the system can open are no longer either.
constexpr std::size_t kMostInfoBytes = 64 * 1024;
// Why a file the tidying read was left as it is.
constexpr std::string_view kTooLarge = "larger than any the trash's moves write";
constexpr std::string_view kNotOurTrash = "it names no trash this program uses for its picture";

std::string HomeTrash()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/Trash";
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] == '/')
        home = variable;
    else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        home = user->pw_dir;
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

// The device of the folder, or of the nearest folder above it that exists.
bool DeviceOf(fs::path folder, dev_t& device)
{
    for (struct stat info {};; folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &info) == 0) {
            device = info.st_dev;
            return true;
        }
        if (folder == folder.parent_path())
            return false;
    }
}

// The file system a folder lies on, as one mount of it: its device and,
// where the system tells it, the mount's id (a folder mounted a second time
// elsewhere has the same device, but a file cannot be renamed across it).
struct Mount {
    dev_t device = 0;
    std::uint64_t id = 0;
    bool operator==(const Mount&) const = default;
};

bool MountOf(const std::string& folder, Mount& mount)
{
    struct statx info {};
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &info) != 0)
        return false;
    mount.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    mount.id = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
    return true;
}

// The top of the file system of the real folder `folder` (no link in it):
// the highest folder above it, itself included, on the same mount.
std::string TopOf(const std::string& folder)
{
    Mount mount;
    if (!MountOf(folder, mount))
        return folder;
    fs::path top = folder;
    for (Mount above; top != top.parent_path(); top = top.parent_path()) {
        if (!MountOf(top.parent_path().string(), above) || !(above == mount))
            break;
    }
    return top.string();
}

// A folder of a trash: made user-only when missing (with create); it must
// be a folder of the user's own, never a link.
std::error_code OwnFolder(const std::string& folder, bool create)
{
    int made = 0;
    if (create && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        made = errno;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return made != 0 ? Errno(made) : LastErrno();
    if (!S_ISDIR(info.st_mode))
        return Errno(ENOTDIR);
    if (info.st_uid != ::geteuid())
        return Errno(EACCES);
    return {};
}

// A file or folder as the trash sees it.
struct Located {
    std::string path;    // absolute, its folder's links resolved (the name itself is not followed)
    std::string folder;  // the real folder that holds it
    std::string name;
};

std::error_code Locate(const std::string& given, Located& located)
{
    const std::string resolved = ResolvePath(given);
    if (resolved.empty() || HasControlCharacter(given))
        return Errno(EINVAL);
    std::string absolute = fs::path(resolved).lexically_normal().string();
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    const fs::path written(absolute);
    located.name = written.filename().string();
    if (located.name.empty() || located.name == "." || located.name == "..")
        return Errno(EINVAL);
    char* real = ::realpath(written.parent_path().c_str(), nullptr);
    if (real == nullptr)
        return LastErrno();
    located.folder = real;
    std::free(real);
    located.path = (located.folder == "/" ? std::string() : located.folder) + "/" + located.name;
    return {};
}

// The trash for the file `located` on the device `device`, and the text
// its info's Path= holds. With create the trash's folders are made.
std::error_code TrashOf(const Located& located, dev_t device, bool create, std::string& trash, std::string& infoPath)
{
    trash.clear();
    if (const std::string home = HomeTrash(); !home.empty()) {
        std::error_code ignored;
        if (create)
            fs::create_directories(fs::path(home).parent_path(), ignored);
        dev_t homeDevice = 0;
        if (DeviceOf(home, homeDevice) && homeDevice == device) {
            if (const std::error_code error = OwnFolder(home, create))
                return error;
            trash = home;
            infoPath = located.path;
            return {};
        }
    }
    const std::string top = TopOf(located.folder);
    const std::string uid = std::to_string(::geteuid());
    const std::string shared = (fs::path(top) / ".Trash").string();
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 &&
        !OwnFolder(shared + "/" + uid, create)) {
        trash = shared + "/" + uid;
    } else {
        trash = (fs::path(top) / (".Trash-" + uid)).string();
        if (const std::error_code error = OwnFolder(trash, create)) {
            trash.clear();
            return error;
        }
    }
    infoPath = located.path.substr(top == "/" ? 1 : top.size() + 1);
    return {};
}

// The longest entry name the trash allows: <name>.trashinfo must fit.
std::size_t MostEntryLength(const std::string& trash)
{
    long most = ::pathconf((trash + "/info").c_str(), _PC_NAME_MAX);
    if (most <= 0)
        most = NAME_MAX;
    constexpr std::size_t kLeast = 16;  // room for a number and an extension
    const auto length = static_cast<std::size_t>(most);
    return length > kInfoSuffix.size() + kLeast ? length - kInfoSuffix.size() : kLeast;
}

// The first `most` bytes of text at most, ending where a UTF-8 character
// ends.
std::string Prefix(const std::string& text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

// Where a number goes into the name: before its extension, if any.
std::size_t NumberAt(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// The name of the n-th try (from 1): the name, then "a.2.gif", "a.3.gif" …,
// the part before the extension shortened to fit `most` bytes (the whole
// name when the extension leaves no room).
std::string Candidate(const std::string& name, int n, std::size_t most)
{
    const std::string number = n == 1 ? std::string() : "." + std::to_string(n);
    std::string stem = name.substr(0, NumberAt(name));
    std::string extension = name.substr(stem.size());
    if (number.size() + extension.size() >= most) {
        stem = name;
        extension.clear();
    }
    return Prefix(stem, most - number.size() - extension.size()) + number + extension;
}

// Whether `entry` (a name in the trash) is one the trash gives a file called
// `name`.
bool NameFor(const std::string& entry, const std::string& name, std::size_t most)
{
    if (entry == Candidate(name, 1, most))
        return true;
    const std::string extension = name.substr(NumberAt(name));
    for (const std::string& end : {extension, std::string()}) {
        if (entry.size() <= end.size() || !entry.ends_with(end))
            continue;
        const std::string rest = entry.substr(0, entry.size() - end.size());
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string number = rest.substr(dot + 1);
        if (number.empty() || number.size() > 5 || number[0] == '0' ||
            number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int n = std::stoi(number);
        if (n >= 2 && n <= kMostNames && Candidate(name, n, most) == entry)
            return true;
    }
    return false;
}

std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Six random letters or digits for a new file's name.
std::string RandomLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        static unsigned counter = 0;
        const unsigned n = ++counter ^ static_cast<unsigned>(::getpid()) * 2654435761u ^
                           static_cast<unsigned>(std::time(nullptr));
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(n >> (i * 5));
    }
    std::string letters;
    for (const unsigned char byte : random)
        letters += kLetters[byte % (sizeof kLetters - 1)];
    return letters;
}

void SyncFolder(const std::string& folder)
{
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        Step("sync-folder", folder, [dir] { return ::fsync(dir); });
        ::close(dir);
    }
}

// A new file named `prefix` and six random letters, created and locked
// (flock) by this process; its descriptor, or -1 with errno set. A file
// that another process removed before the lock was taken (it found the
// file unlocked, so it took its writer for ended) is not used. Where the
// file system has no locks the file is used unlocked: the tidying then
// leaves it alone.
int CreateLocked(const std::string& prefix, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + RandomLetters();
        const int fd = Step("create", path, [&] {
            return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        });
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat info {};
        if (locked != 0 || (::fstat(fd, &info) == 0 && info.st_nlink > 0))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Writes the whole text to the file and flushes it; the error otherwise.
std::error_code WriteAndFlush(int fd, const std::string& path, const std::string& text)
{
    if (Step("write", path, [&] { return WriteAll(fd, text.data(), text.size()) ? 0 : -1; }) != 0 ||
        Step("flush", path, [&] { return ::fsync(fd); }) != 0)
        return LastErrno();
    return {};
}

// A file this process holds while a move runs (a note, or an info before it
// gets its name): removed with the object unless kept, its lock held until
// then.
class HeldFile {
public:
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { Drop(); }

    // Creates the file as `prefix` and six letters (after the file held
    // before is dropped or kept), writes the text and flushes it.
    std::error_code Write(const std::string& prefix, const std::string& text)
    {
        Drop();
        kept_ = false;
        fd_ = CreateLocked(prefix, path_);
        if (fd_ < 0)
            return LastErrno();
        if (const std::error_code error = WriteAndFlush(fd_, path_, text))
            return error;
        return {};
    }
    const std::string& Path() const { return path_; }
    // The file has another name now: it stays.
    void Keep() { kept_ = true; }
    // The file goes now.
    void Drop()
    {
        if (fd_ >= 0 && !kept_)
            RemoveRegularFile(path_);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string path_;
    bool kept_ = false;
};

// Whether the text is a whole info: its group, a Path= and a DeletionDate=
// line, and the end of its last line.
bool WholeInfo(const std::string& text)
{
    return text.starts_with("[Trash Info]\n") && text.ends_with("\n") && text.find("\nPath=") != std::string::npos &&
           text.find("\nDeletionDate=") != std::string::npos;
}

// An open file, closed with the object (its lock freed), however the
// routine that holds it ends.
struct Descriptor {
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

// Removes the hidden files of infos in the info folder whose writer ended
// (the file is not locked) and whose text `matches`: regular files of the
// user's own, no larger than an info.
template <typename Matches>
void RemoveDraftsLeft(const std::string& infoFolder, Matches matches, std::vector<std::string>& removed)
{
    std::error_code ec;
    for (fs::directory_iterator it(infoFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kDraftPrefix))
            continue;
        const std::string path = it->path().string();
        const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.fd < 0)
            continue;
        struct stat info {};
        std::string text;
        if (::fstat(fd.fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd.fd, LOCK_EX | LOCK_NB) == 0 && !ReadFileAtMost(fd.fd, kMostInfoBytes, text) &&
            matches(text) && !RemoveRegularFile(path))
            removed.push_back(path);
    }
}

// Whether the trash's files/ and info/ are real folders of the user's own,
// as MoveToTrash needs them.
bool OwnTrashFolders(const std::string& trash)
{
    return !OwnFolder(trash + "/files", false) && !OwnFolder(trash + "/info", false);
}

// The infos in `trash` of entries for `name` whose file is not in the trash
// and whose text `matches`; removed, and added to removed. An info too large
// for one is added to left (when given).
template <typename Matches>
void RemoveInfosWithoutFile(const std::string& trash, const std::string& name, Matches matches,
                            std::vector<std::string>& removed, std::vector<TrashFileLeft>* left)
{
    const std::size_t most = MostEntryLength(trash);
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(trash + "/info", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string info = it->path().filename().string();
        if (info.size() > kInfoSuffix.size() && info.ends_with(kInfoSuffix) &&
            NameFor(info.substr(0, info.size() - kInfoSuffix.size()), name, most))
            entries.push_back(info.substr(0, info.size() - kInfoSuffix.size()));
    }
    for (const std::string& entry : entries) {
        struct stat there {};
        if (::lstat((trash + "/files/" + entry).c_str(), &there) == 0 || errno != ENOENT)
            continue;  // a whole entry, or one that cannot be told
        const std::string info = trash + "/info/" + entry + std::string(kInfoSuffix);
        std::string text;
        const std::error_code read = ReadFileAtMost(info, kMostInfoBytes, text);
        if (read == std::errc::file_too_large && left != nullptr)
            left->push_back({info, std::string(kTooLarge)});
        if (!read && matches(text) && !RemoveRegularFile(info))
            removed.push_back(info);
    }
}

// The text of a Path= line decoded; false when it holds something else
// than "%XX" and the bytes TrashInfoPath keeps.
bool DecodeInfoPath(std::string_view text, std::string& path)
{
    path.clear();
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F)
                return false;
            path += text[i];
            continue;
        }
        if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0)
            return false;
        path += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
        i += 2;
    }
    return true;
}

// Whether `trash` is the trash MoveToTrash uses for the picture named `name`
// whose info's text is `infoText`: the picture is found from the info's
// Path= (absolute in the user's trash, relative to the top of the file
// system in a trash there), and the trash found for it now must be `trash`,
// giving the same Path=, with files/ and info/ real folders of the user's
// own. A note naming any other folder, or a path through "..", is no note
// of a move of this program.
bool TrashOfNotedPicture(const std::string& trash, const std::string& name, const std::string& infoText)
{
    const std::size_t start = infoText.find("\nPath=");
    if (start == std::string::npos)
        return false;
    const std::size_t from = start + 6;
    const std::string pathText = infoText.substr(from, infoText.find('\n', from) - from);
    std::string path;
    if (!DecodeInfoPath(pathText, path) || path.empty())
        return false;
    std::string picture = path;
    if (path[0] != '/') {
        // Relative to the top the trash lies at: <top>/.Trash-<uid> or <top>/.Trash/<uid>.
        const std::string uid = std::to_string(::geteuid());
        const fs::path folder(trash);
        fs::path top;
        if (folder.filename() == ".Trash-" + uid)
            top = folder.parent_path();
        else if (folder.filename() == uid && folder.parent_path().filename() == ".Trash")
            top = folder.parent_path().parent_path();
        else
            return false;
        picture = (top.string() == "/" ? std::string() : top.string()) + "/" + path;
    }
    Located located;
    if (Locate(picture, located) || located.path != picture || located.name != name)
        return false;  // a path through a link or "..", or a folder that is gone
    dev_t device = 0;
    struct stat info {};
    if (::lstat(located.path.c_str(), &info) == 0)
        device = info.st_dev;
    else if (!DeviceOf(located.folder, device))
        return false;
    std::string mine, infoPath;
    return !TrashOf(located, device, false, mine, infoPath) && mine == trash && TrashInfoPath(infoPath) == pathText &&
           OwnTrashFolders(trash);
}

std::mutex& NotesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& NotesFolder()
{
    static std::string folder;
    return folder;
}

std::string CurrentNotesFolder()
{
    std::lock_guard lock(NotesMutex());
    return NotesFolder();
}

// Notes the move while it runs: the trash, the file's name and its info's
// text. Nothing is noted when no folder is set or the note cannot be written.
void Note(HeldFile& note, const std::string& trash, const std::string& name, const std::string& text)
{
    const std::string folder = CurrentNotesFolder();
    if (folder.empty() || OwnFolder(folder, true))
        return;
    if (note.Write(folder + "/", std::string(kNoteHead) + trash + "\n" + name + "\n" + text))
        note.Drop();
    else
        SyncFolder(folder);
}

}  // namespace

std::string TrashInfoPath(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            text += c;
        else
            text += std::string("%") + kHex[byte >> 4] + kHex[byte & 0xF];
    }
    return text;
}

std::error_code MoveToTrash(const std::string& path, std::string& place)
{
    place.clear();
    Located located;
    if (const std::error_code error = Locate(path, located))
        return error;
    struct stat info {};
    if (::lstat(located.path.c_str(), &info) != 0)
        return LastErrno();
    std::string trash, infoPath;
    if (const std::error_code error = TrashOf(located, info.st_dev, true, trash, infoPath))
        return error;
    for (const char* folder : {"/files", "/info"}) {
        if (const std::error_code error = OwnFolder(trash + folder, true))
            return error;
    }
    const std::string text = "[Trash Info]\nPath=" + TrashInfoPath(infoPath) + "\nDeletionDate=" + Now() + "\n";
    HeldFile note;
    Note(note, trash, located.name, text);
    const std::string draftPrefix = trash + "/info/" + std::string(kDraftPrefix);
    HeldFile draft;
    if (const std::error_code error = draft.Write(draftPrefix, text))
        return error;
    const std::size_t most = MostEntryLength(trash);
    for (int n = 1; n <= kMostNames; ++n) {
        const std::string entry = Candidate(located.name, n, most);
        const std::string target = trash + "/files/" + entry;
        struct stat taken {};
        if (::lstat(target.c_str(), &taken) == 0)
            continue;
        // The info gets its name whole, never replacing one that is there.
        const std::string infoFile = trash + "/info/" + entry + std::string(kInfoSuffix);
        if (const std::error_code error = MoveFileNoReplace(draft.Path(), infoFile)) {
            if (error == std::errc::file_exists)
                continue;
            return error;
        }
        draft.Keep();
        SyncFolder(trash + "/info");
        const std::error_code moved = MoveFileNoReplace(located.path, target);
        if (moved) {
            // The info goes again; a next try writes it anew.
            RemoveRegularFile(infoFile);
            if (moved != std::errc::file_exists)
                return moved;
            // The entry's name was taken meanwhile.
            if (const std::error_code error = draft.Write(draftPrefix, text))
                return error;
            continue;
        }
        place = target;
        return {};
    }
    return Errno(EEXIST);
}

std::error_code RestoreFromTrash(const std::string& placeName, const std::string& path)
{
    const std::string place = ResolvePath(placeName);
    if (place.empty())
        return Errno(EINVAL);
    if (const std::error_code error = MoveFileNoReplace(place, path))
        return error;
    // <trash>/files/<name> is described by <trash>/info/<name>.trashinfo.
    const fs::path file(place);
    if (file.parent_path().filename() == "files")
        RemoveRegularFile((file.parent_path().parent_path() / "info" /
                           (file.filename().string() + std::string(kInfoSuffix))).string());
    return {};
}

std::vector<std::string> RemoveTrashInfoLeftFor(const std::string& path, std::vector<TrashFileLeft>* left)
{
    std::vector<std::string> removed;
    Located located;
    struct stat info {};
    if (Locate(path, located) || ::lstat(located.path.c_str(), &info) != 0)
        return removed;  // only a picture still in place can have left an info
    std::string trash, infoPath;
    if (TrashOf(located, info.st_dev, false, trash, infoPath))
        return removed;
    if (!OwnTrashFolders(trash))
        return removed;
    const std::string pathLine = "\nPath=" + TrashInfoPath(infoPath) + "\n";
    RemoveInfosWithoutFile(
        trash, located.name,
        [&](const std::string& text) { return WholeInfo(text) && text.find(pathLine) != std::string::npos; },
        removed, left);
    // A draft of an info for the picture holds the start of its text: the
    // group, the Path= line, and the deletion date.
    const std::string head = "[Trash Info]" + pathLine + "DeletionDate=";
    RemoveDraftsLeft(
        trash + "/info",
        [&](const std::string& text) {
            if (text.size() <= head.size())
                return head.starts_with(text);
            return text.starts_with(head) &&
                   text.find_first_not_of("0123456789-T:\n", head.size()) == std::string::npos;
        },
        removed);
    return removed;
}

void NoteTrashMovesIn(const std::string& folder)
{
    std::lock_guard lock(NotesMutex());
    NotesFolder() = folder;
}

std::vector<std::string> RemoveTrashMovesCutShort(std::vector<TrashFileLeft>* left)
{
    std::vector<std::string> removed;
    const std::string folder = CurrentNotesFolder();
    if (folder.empty())
        return removed;
    std::vector<std::string> notes;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        notes.push_back(it->path().string());
    for (const std::string& note : notes) {
        const Descriptor fd(::open(note.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd.fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd.fd, LOCK_EX | LOCK_NB) != 0)
            continue;  // a move still running
        // The note is whole when the info's text ends it; a note cut short
        // was ended before its info was begun.
        std::string text;
        const std::error_code read = ReadFileAtMost(fd.fd, kMostInfoBytes, text);
        if (read == std::errc::file_too_large) {
            if (left != nullptr)
                left->push_back({note, std::string(kTooLarge)});
            continue;
        }
        if (!read && text.starts_with(kNoteHead)) {
            const std::size_t trashEnd = text.find('\n', kNoteHead.size());
            const std::size_t nameEnd = trashEnd == std::string::npos ? trashEnd : text.find('\n', trashEnd + 1);
            if (nameEnd != std::string::npos && WholeInfo(text.substr(nameEnd + 1))) {
                const std::string trash = text.substr(kNoteHead.size(), trashEnd - kNoteHead.size());
                const std::string name = text.substr(trashEnd + 1, nameEnd - trashEnd - 1);
                const std::string infoText = text.substr(nameEnd + 1);
                if (!TrashOfNotedPicture(trash, name, infoText)) {
                    if (left != nullptr)
                        left->push_back({note, std::string(kNotOurTrash)});
                    continue;
                }
                RemoveInfosWithoutFile(
                    trash, name, [&](const std::string& held) { return held == infoText; }, removed, left);
                RemoveDraftsLeft(
                    trash + "/info", [&](const std::string& draft) { return infoText.starts_with(draft); },
                    removed);
            }
        }
        RemoveRegularFile(note);
    }
    return removed;
}

}  // namespace core
