#include "platform/xls/ole_container.h"

#include "core/content_digest.h"
#include "core/errors.h"
#include "platform/xls/file_reads.h"
#include "platform/xls/own_pages.h"
#include "platform/xls/xls_error.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::xls {

namespace {

constexpr int kMaxStorageDepth = 32;

void DropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// While this thread is inside the library on a read, what GLib would print
// of the library's own goes (the reader reports the damage itself, with the
// file name); any other message goes where it went before.
thread_local int tInsideLibrary = 0;
GLogFunc gEarlierDefaultLog = nullptr;
gpointer gEarlierDefaultLogData = nullptr;

void DefaultLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (tInsideLibrary > 0 && (level & G_LOG_FLAG_FATAL) == 0)
        return;
    if (gEarlierDefaultLog != nullptr)
        gEarlierDefaultLog(domain, level, message, gEarlierDefaultLogData);
    else
        g_log_default_handler(domain, level, message, nullptr);
}

class InsideLibrary {
public:
    InsideLibrary() { ++tInsideLibrary; }
    ~InsideLibrary() { --tInsideLibrary; }
    InsideLibrary(const InsideLibrary&) = delete;
    InsideLibrary& operator=(const InsideLibrary&) = delete;
};

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // libgsf logs what it finds wrong in a damaged file; the reader
        // reports the damage itself, with the file name, so its log goes.
        // Some of its messages carry no domain of their own: those go only
        // while a read is inside the library.
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE);
        g_log_set_handler("libgsf:msole", levels, DropLibraryMessage, nullptr);
        g_log_set_handler("libgsf", levels, DropLibraryMessage, nullptr);
        gEarlierDefaultLog = g_log_set_default_handler(DefaultLog, nullptr);
    });
}

struct ObjectUnref {
    void operator()(void* object) const
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};
template <typename T>
using GsfPtr = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
    void operator()(GError* e) const
    {
        if (e != nullptr)
            g_error_free(e);
    }
};

bool NameIs(const char* name, const char* wanted) { return name != nullptr && ::strcasecmp(name, wanted) == 0; }

// Reads the streams of one storage, at most `budget` bytes in all: a
// damaged file whose directory lists the same sectors many times must not
// make us read (and hold) more than the file could ever contain.
class EntryReader {
public:
    explicit EntryReader(std::size_t budget) : budget_(budget) {}

    std::string ReadStream(GsfInput* input, const char* name)
    {
        const std::size_t size = Take(input, name);
        std::string data(size, '\0');
        if (size > 0 &&
            gsf_input_read(input, static_cast<std::size_t>(size), reinterpret_cast<guint8*>(data.data())) == nullptr)
            throw XlsError(XlsErrc::NotCompoundDocument, std::string("stream \"") + (name ? name : "") + "\" cannot be read");
        return data;
    }

    OleEntry ReadEntry(GsfInput* input, const char* name, int depth)
    {
        OleEntry entry;
        entry.name = name != nullptr ? name : "";
        const int children = GSF_IS_INFILE(input) ? gsf_infile_num_children(GSF_INFILE(input)) : -1;
        if (children < 0) {
            entry.data = ReadStream(input, name);
            return entry;
        }
        entry.storage = true;
        if (GSF_IS_INFILE_MSOLE(input))
            gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(input), entry.classId.data());
        if (depth >= kMaxStorageDepth)
            throw XlsError(XlsErrc::NotCompoundDocument, "storages nested too deeply");
        ReadChildren(GSF_INFILE(input), depth + 1, entry.children);
        return entry;
    }

    void ReadChildren(GsfInfile* storage, int depth, std::vector<OleEntry>& out)
    {
        const int count = gsf_infile_num_children(storage);
        for (int i = 0; i < count; ++i) {
            const char* name = gsf_infile_name_by_index(storage, i);
            GsfPtr<GsfInput> child(gsf_infile_child_by_index(storage, i));
            if (!child)
                throw XlsError(XlsErrc::NotCompoundDocument, std::string("entry \"") + (name ? name : "") + "\"");
            out.push_back(ReadEntry(child.get(), name, depth));
        }
    }

    // The stream's size, taken from the budget.
    std::size_t Take(GsfInput* input, const char* name)
    {
        const gsf_off_t size = gsf_input_size(input);
        if (size < 0 || static_cast<std::uint64_t>(size) > budget_)
            throw XlsError(XlsErrc::TooManyStreams, name != nullptr ? name : "");
        budget_ -= static_cast<std::size_t>(size);
        return static_cast<std::size_t>(size);
    }

private:
    std::size_t budget_;
};

// The memory a file's workbook stream is read into: anonymous pages of our
// own, never a mapping of the file, which another program may cut short or
// rewrite while it is read. It holds a window of a few megabytes that the
// stream goes through, so that the same pages take piece after piece: a
// fault for each fresh page, and clearing it, would cost about as much as
// reading the cells. It is taken in huge pages where the system offers
// them.
class WindowMemory {
public:
    WindowMemory() = default;
    WindowMemory(const WindowMemory&) = delete;
    WindowMemory& operator=(const WindowMemory&) = delete;
    ~WindowMemory() { Free(); }

    char* Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }

    // Memory for `capacity` bytes at least, with the `keep` bytes at `from`
    // in what was there before copied to its start.
    void Resize(std::size_t capacity, std::size_t from, std::size_t keep)
    {
        const PageRun run = MapPages(capacity);
        if (keep > 0)
            std::memcpy(run.data, data_ + from, keep);
        MarkUnreadable(run.data + keep, run.size - keep);
        Free();
        data_ = run.data;
        capacity_ = run.size;
    }

    // The bytes from `begin` on hold nothing the reader may read, until a
    // read puts bytes there.
    void GiveUpFrom(std::size_t begin) { MarkUnreadable(data_ + begin, capacity_ - begin); }
    void Fill(std::size_t begin, std::size_t size) { MarkReadable(data_ + begin, size); }

private:
    void Free()
    {
        UnmapPages(PageRun{data_, capacity_});
        data_ = nullptr;
        capacity_ = 0;
    }

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// The window a large stream goes through: room for a few pieces of the read
// besides what the reader is not done with.
constexpr std::size_t kWindow = std::size_t{4} << 20;

std::mutex gHookMutex;
StreamReadHook gStreamReadHook;

StreamReadHook CurrentStreamReadHook()
{
    const std::lock_guard<std::mutex> lock(gHookMutex);
    return gStreamReadHook;
}

[[noreturn]] void ThrowReadError(const std::string& path, const std::string& why, int code)
{
    throw core::IoError("Cannot read the workbook \"" + path + "\": " + why, code);
}

// A regular file as it was when it was opened: a read that finds it of
// another size, modified, with other bytes or no longer at its path has
// read bytes of two different files.
class OpenedFile {
public:
    explicit OpenedFile(const std::string& path) : path_(path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int code = errno;
            ThrowReadError(path, std::strerror(code), code);
        }
        file_.reset(::fdopen(fd, "rb"));
        if (!file_) {
            const int code = errno;
            ::close(fd);
            ThrowReadError(path, std::strerror(code), code);
        }
        regular_ = ::fstat(fd, &opened_) == 0 && S_ISREG(opened_.st_mode);
        reads_ = std::make_unique<FileReads>(fd);
    }

    // The file's bytes to libgsf: a regular file through the reads that are
    // compared at the end, anything else through stdio as it comes.
    GsfInput* NewInput() const
    {
        if (regular_)
            return NewCheckedInput(*reads_, static_cast<gsf_off_t>(opened_.st_size));
        return gsf_input_stdio_new_FILE(path_.c_str(), file_.get(), TRUE);
    }

    // What a read that failed makes of the file: a file shorter than the
    // sectors its header names is damaged or cut short.
    std::optional<std::string> CutShort() const
    {
        if (!regular_)
            return std::nullopt;
        return CutShortDetail(
            [this](std::uint64_t offset, std::size_t size, char* into) {
                return reads_->ReadAt(offset, size, into) == size;
            },
            static_cast<std::uint64_t>(opened_.st_size));
    }

    // Raises core::IoError when the file changed since it was opened. Where
    // only its change time moved, the bytes read are compared with those
    // it holds now, and nothing may change while they are.
    void CheckUnchanged() const
    {
        if (!regular_)
            return;
        struct stat now {};
        struct stat atPath {};
        const int fd = ::fileno(file_.get());
        if (::fstat(fd, &now) != 0 || ::stat(path_.c_str(), &atPath) != 0)
            ThrowChanged();
        switch (ChangeSinceOpened(opened_, now, atPath)) {
        case FileChange::None:
            return;
        case FileChange::Changed:
            ThrowChanged();
        case FileChange::StatusOnly:
            break;
        }
        struct stat after {};
        struct stat afterAtPath {};
        if (!reads_->SameBytesNow() || ::fstat(fd, &after) != 0 || ::stat(path_.c_str(), &afterAtPath) != 0 ||
            ChangeSinceOpened(now, after, afterAtPath) != FileChange::None)
            ThrowChanged();
    }

private:
    [[noreturn]] void ThrowChanged() const { ThrowReadError(path_, "the file changed while it was read", 0); }

    std::string path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::unique_ptr<FileReads> reads_;
    struct stat opened_ {};
    bool regular_ = false;
};

}  // namespace

// What the bytes of a workbook stream live in: the copy of a file's stream,
// or for bytes in memory, libgsf's view of them or its copy. While a file's
// stream is read, the file, the document's input over it, the document and
// the stream's input (members go in reverse order: the file last).
struct WorkbookStreamInput::Source {
    WindowMemory memory;
    std::size_t done = 0;  // the reader is done with the bytes before it
    std::unique_ptr<OpenedFile> file;
    GsfPtr<GsfInput> input;
    GsfPtr<GsfInfile> ole;
    GsfPtr<GsfInput> stream;
    StreamReadHook hook;
};

namespace {

// Reads the directory and the other entries into `others`; keeps the
// workbook stream's input in `source.stream` and answers its size.
std::size_t ReadEntries(WorkbookStreamInput::Source& source, OleDocument& others)
{
    GsfInput* input = source.input.get();
    const gsf_off_t fileSize = gsf_input_size(input);
    GError* rawError = nullptr;
    source.ole.reset(gsf_infile_msole_new(input, &rawError));
    std::unique_ptr<GError, ErrorFree> error(rawError);
    if (!source.ole)
        throw XlsError(XlsErrc::NotCompoundDocument, error ? error->message : "");
    GsfInfile* ole = source.ole.get();

    others = OleDocument{};
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole), others.rootClassId.data());
    // No stream can hold more than the file; twice the file's size leaves
    // room for the rounding of sectors.
    EntryReader reader(static_cast<std::size_t>(fileSize) * 2 + 65536);
    std::size_t workbookSize = 0;
    bool haveBook = false;
    const int count = gsf_infile_num_children(ole);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(ole, i);
        GsfPtr<GsfInput> child(gsf_infile_child_by_index(ole, i));
        if (!child)
            throw XlsError(XlsErrc::NotCompoundDocument, std::string("entry \"") + (name ? name : "") + "\"");
        if (!source.stream && NameIs(name, "Workbook") &&
            !(GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)) {
            workbookSize = reader.Take(child.get(), name);
            source.stream = std::move(child);
            continue;
        }
        if (NameIs(name, "Book"))
            haveBook = true;
        others.entries.push_back(reader.ReadEntry(child.get(), name, 1));
    }
    if (!source.stream)
        throw XlsError(haveBook ? XlsErrc::OldFormat : XlsErrc::NoWorkbookStream);
    return workbookSize;
}

[[noreturn]] void ThrowUnreadableStream()
{
    throw XlsError(XlsErrc::NotCompoundDocument, "stream \"Workbook\" cannot be read");
}

class GsfSink : public ByteSink {
public:
    using ByteSink::Append;
    explicit GsfSink(GsfOutput* output) : output_(output) {}
    void Append(const char* data, std::size_t size) override
    {
        if (size > 0 && !gsf_output_write(output_, size, reinterpret_cast<const guint8*>(data)))
            Fail(output_);
    }

    [[noreturn]] static void Fail(GsfOutput* output)
    {
        const GError* error = gsf_output_error(output);
        throw XlsError(XlsErrc::WriteFailed, error != nullptr ? error->message : "");
    }

private:
    GsfOutput* output_;
};

void CloseOutput(GsfOutput* output)
{
    if (!gsf_output_close(output))
        GsfSink::Fail(output);
}

void WriteEntries(GsfOutfile* storage, const std::vector<OleEntry>& entries)
{
    for (const OleEntry& entry : entries) {
        GsfPtr<GsfOutput> child(gsf_outfile_new_child(storage, entry.name.c_str(), entry.storage ? TRUE : FALSE));
        if (!child)
            throw XlsError(XlsErrc::WriteFailed, "entry \"" + entry.name + "\"");
        if (entry.storage) {
            if (GSF_IS_OUTFILE_MSOLE(child.get()))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child.get()), entry.classId.data());
            WriteEntries(GSF_OUTFILE(child.get()), entry.children);
        } else {
            GsfSink(child.get()).Append(entry.data);
        }
        CloseOutput(child.get());
    }
}

}  // namespace

WorkbookStreamInput::WorkbookStreamInput() = default;
WorkbookStreamInput::~WorkbookStreamInput() = default;
WorkbookStreamInput::WorkbookStreamInput(WorkbookStreamInput&&) noexcept = default;
WorkbookStreamInput& WorkbookStreamInput::operator=(WorkbookStreamInput&&) noexcept = default;

std::string_view WorkbookStreamInput::View() { return std::string_view(Bytes(0, size_), size_); }

void WorkbookStreamInput::DoneBefore(std::size_t position)
{
    if (source_)
        source_->done = std::max(source_->done, std::min(position, ready_));
}

void WorkbookStreamInput::Close()
{
    if (!source_ || !source_->file)
        return;
    const InsideLibrary inside;
    source_->stream.reset();
    source_->ole.reset();
    source_->input.reset();
    const std::unique_ptr<OpenedFile> file = std::move(source_->file);
    file->CheckUnchanged();
}

// Makes room in the window for the bytes after those read so far: the bytes
// the reader is done with go, and those it may still read move to the
// window's start; a window too small for what it must hold at once (the
// bytes from where the reader is done to `end`) grows.
void WorkbookStreamInput::MakeRoom(std::size_t end)
{
    WindowMemory& memory = source_->memory;
    const std::size_t keep = std::max(held_, source_->done);
    const std::size_t needed = std::min(end, size_) - keep;
    if (needed > memory.Capacity())
        memory.Resize(std::min(std::max(needed, 2 * memory.Capacity()), size_ - keep), keep - held_, ready_ - keep);
    else if (keep > held_)
        std::memmove(memory.Data(), memory.Data() + (keep - held_), ready_ - keep);
    memory.GiveUpFrom(ready_ - keep);
    held_ = keep;
    memory_ = memory.Data();
}

// Reads the stream from the file in pieces of at most a megabyte, telling
// the hook after each piece; closes the file after the last one.
void WorkbookStreamInput::ReadUpTo(std::size_t end)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    if (!source_ || !source_->file)
        ThrowUnreadableStream();  // closed before it was read whole
    const InsideLibrary inside;
    while (ready_ < end && ready_ < size_) {
        if (ready_ - held_ == source_->memory.Capacity())
            MakeRoom(end);
        const std::size_t room = source_->memory.Capacity() - (ready_ - held_);
        const std::size_t piece = std::min({kPiece, room, size_ - ready_});
        source_->memory.Fill(ready_ - held_, piece);
        if (gsf_input_read(source_->stream.get(), piece,
                           reinterpret_cast<guint8*>(source_->memory.Data() + (ready_ - held_))) == nullptr) {
            // A file changed while it was read is not damaged; one that is
            // shorter than its sectors is.
            const std::optional<std::string> cutShort = source_->file->CutShort();
            Close();
            if (cutShort)
                throw XlsError(XlsErrc::CutShort, *cutShort);
            ThrowUnreadableStream();
        }
        ready_ += piece;
        if (source_->hook)
            source_->hook(ready_);
    }
    if (ready_ == size_)
        Close();
}

FileChange ChangeSinceOpened(const struct stat& opened, const struct stat& throughFile, const struct stat& atPath)
{
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (throughFile.st_size != opened.st_size || !same(throughFile.st_mtim, opened.st_mtim) ||
        atPath.st_dev != opened.st_dev || atPath.st_ino != opened.st_ino)
        return FileChange::Changed;
    return same(throughFile.st_ctim, opened.st_ctim) ? FileChange::None : FileChange::StatusOnly;
}

StreamReadHook SetStreamReadHook(StreamReadHook hook)
{
    const std::lock_guard<std::mutex> lock(gHookMutex);
    std::swap(gStreamReadHook, hook);
    return hook;
}

WorkbookStreamInput ReadCompoundFile(const std::string& path, OleDocument& others)
{
    InitLibrary();
    const InsideLibrary inside;
    WorkbookStreamInput bytes;
    bytes.source_ = std::make_unique<WorkbookStreamInput::Source>();
    WorkbookStreamInput::Source& source = *bytes.source_;
    source.file = std::make_unique<OpenedFile>(path);
    source.hook = CurrentStreamReadHook();
    try {
        source.input.reset(source.file->NewInput());
        if (!source.input)
            ThrowReadError(path, "the file cannot be read", 0);
        bytes.size_ = ReadEntries(source, others);
        if (bytes.size_ > 0) {
            source.memory.Resize(std::min(bytes.size_, kWindow), 0, 0);
            bytes.memory_ = source.memory.Data();
        }
    } catch (const XlsError&) {
        // A file changed while it was read is not damaged; one that is
        // shorter than its sectors is.
        const std::optional<std::string> cutShort = source.file->CutShort();
        bytes.Close();
        if (cutShort)
            throw XlsError(XlsErrc::CutShort, *cutShort);
        throw;
    }
    if (source.hook)
        source.hook(0);
    if (bytes.size_ == 0)
        bytes.Close();
    return bytes;
}

WorkbookStreamInput ReadCompoundBytes(std::string_view fileBytes, OleDocument& others)
{
    InitLibrary();
    const InsideLibrary inside;
    WorkbookStreamInput bytes;
    bytes.source_ = std::make_unique<WorkbookStreamInput::Source>();
    WorkbookStreamInput::Source& source = *bytes.source_;
    source.input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(fileBytes.data()),
                                            static_cast<gsf_off_t>(fileBytes.size()), FALSE));
    if (!source.input)
        throw XlsError(XlsErrc::NotCompoundDocument);
    std::size_t size = 0;
    try {
        size = ReadEntries(source, others);
        if (size > 0) {
            // A view of `fileBytes` where the sectors lie one after another,
            // else libgsf's copy.
            const guint8* data = gsf_input_read(source.stream.get(), size, nullptr);
            if (data == nullptr)
                ThrowUnreadableStream();
            bytes.memory_ = reinterpret_cast<const char*>(data);
        }
    } catch (const XlsError&) {
        const std::optional<std::string> cutShort = CutShortDetail(
            [&](std::uint64_t offset, std::size_t count, char* into) {
                if (offset > fileBytes.size() || fileBytes.size() - offset < count)
                    return false;
                std::memcpy(into, fileBytes.data() + offset, count);
                return true;
            },
            fileBytes.size());
        if (cutShort)
            throw XlsError(XlsErrc::CutShort, *cutShort);
        throw;
    }
    bytes.size_ = size;
    bytes.ready_ = size;
    return bytes;
}

void WriteCompoundFile(const std::string& path, const OleDocument& others,
                       const std::function<void(ByteSink&)>& writeWorkbook)
{
    InitLibrary();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        const int code = errno;
        throw core::IoError(core::DescribeErrno("Cannot write the workbook \"" + path + "\"", code), code);
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fileGuard(file, &std::fclose);
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    {
        GsfPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(path.c_str(), file, TRUE));
        if (!sink)
            throw XlsError(XlsErrc::WriteFailed, path);
        GsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
        if (!ole)
            throw XlsError(XlsErrc::WriteFailed, path);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.get()), others.rootClassId.data());
        if (writeWorkbook) {
            GsfPtr<GsfOutput> stream(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
            if (!stream)
                throw XlsError(XlsErrc::WriteFailed, "Workbook stream");
            GsfSink workbookSink(stream.get());
            writeWorkbook(workbookSink);
            CloseOutput(stream.get());
        }
        WriteEntries(ole.get(), others.entries);
        CloseOutput(GSF_OUTPUT(ole.get()));  // closes the sink too
        if (!gsf_output_is_closed(sink.get()))
            CloseOutput(sink.get());
    }
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        const int code = errno;
        throw core::IoError(core::DescribeErrno("Cannot write the workbook \"" + path + "\"", code), code);
    }
    std::FILE* raw = fileGuard.release();
    if (std::fclose(raw) != 0) {
        const int code = errno;
        throw core::IoError(core::DescribeErrno("Cannot write the workbook \"" + path + "\"", code), code);
    }
}

}  // namespace platform::xls
