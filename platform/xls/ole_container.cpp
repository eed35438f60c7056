#include "platform/xls/ole_container.h"

#include "core/errors.h"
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
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::xls {

namespace {

constexpr int kMaxStorageDepth = 32;

void DropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // libgsf logs what it finds wrong in a damaged file; the reader
        // reports the damage itself, with the file name, so its log goes.
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE);
        g_log_set_handler("libgsf:msole", levels, DropLibraryMessage, nullptr);
        g_log_set_handler("libgsf", levels, DropLibraryMessage, nullptr);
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

// The bytes of a file's workbook stream, copied into memory of our own:
// anonymous pages, never a mapping of the file, which another program may
// cut short or rewrite while it is read. A large stream's memory is taken in
// huge pages where the system offers them (a fault for each small page
// would cost about as much as reading the cells), and it is given back in
// whole huge pages behind the reader, which never goes back there.
class StreamCopy {
public:
    StreamCopy() = default;
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;
    ~StreamCopy()
    {
        if (data_ != nullptr && released_ < size_)
            ::munmap(data_ + released_, size_ - released_);
    }

    void Allocate(std::size_t size)
    {
        if (size == 0)
            return;
        // Room to start on a huge page's boundary; the rest goes at once.
        const std::size_t reserved = size + kHugePage;
        void* raw = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        char* const begin = static_cast<char*>(raw);
        const auto address = reinterpret_cast<std::uintptr_t>(begin);
        char* const aligned = begin + ((kHugePage - address % kHugePage) % kHugePage);
        if (aligned > begin)
            ::munmap(begin, static_cast<std::size_t>(aligned - begin));
        const std::size_t kept = (size + PageSize() - 1) / PageSize() * PageSize();
        if (aligned + kept < begin + reserved)
            ::munmap(aligned + kept, static_cast<std::size_t>(begin + reserved - (aligned + kept)));
        if (kept >= 4 * kHugePage && ::madvise(aligned, kept, MADV_HUGEPAGE) == 0)
            unit_ = kHugePage;
        data_ = aligned;
        size_ = kept;
    }

    char* Data() const { return data_; }

    // Gives back the whole pages before stream position `position`, from
    // where the last call stopped.
    void ReleaseBefore(std::size_t position)
    {
        const std::size_t upTo = std::min(position, size_) / unit_ * unit_;
        if (data_ == nullptr || upTo <= released_)
            return;
        ::munmap(data_ + released_, upTo - released_);
        released_ = upTo;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    static std::size_t PageSize()
    {
        static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        return kPage;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
    std::size_t unit_ = PageSize();  // what is given back at once
};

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
// another size, modified, changed or no longer at its path has read bytes
// of two different files.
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
    }

    std::FILE* File() const { return file_.get(); }

    // Raises core::IoError when the file changed since it was opened.
    void CheckUnchanged() const
    {
        if (!regular_)
            return;
        struct stat now {};
        struct stat atPath {};
        if (::fstat(::fileno(file_.get()), &now) != 0 || ::stat(path_.c_str(), &atPath) != 0 ||
            !UnchangedSinceOpened(opened_, now, atPath))
            ThrowReadError(path_, "the file changed while it was read", 0);
    }

private:
    std::string path_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    struct stat opened_ {};
    bool regular_ = false;
};

}  // namespace

// What the bytes of a workbook stream live in: the copy of a file's stream,
// or for bytes in memory, libgsf's view of them or its copy. While a file's
// stream is read, the file, the document's input over it, the document and
// the stream's input (members go in reverse order: the file last).
struct WorkbookStreamInput::Source {
    StreamCopy copy;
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

std::string_view WorkbookStreamInput::View()
{
    Need(view_.size());
    return view_;
}

void WorkbookStreamInput::DoneBefore(std::size_t position)
{
    if (source_)
        source_->copy.ReleaseBefore(position);
}

void WorkbookStreamInput::Close()
{
    if (!source_ || !source_->file)
        return;
    source_->stream.reset();
    source_->ole.reset();
    source_->input.reset();
    const std::unique_ptr<OpenedFile> file = std::move(source_->file);
    file->CheckUnchanged();
}

// Reads the stream from the file in pieces of a megabyte, telling the hook
// after each piece; closes the file after the last one.
void WorkbookStreamInput::ReadUpTo(std::size_t end)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    if (!source_ || !source_->file)
        ThrowUnreadableStream();  // closed before it was read whole
    while (ready_ < end && ready_ < view_.size()) {
        const std::size_t piece = std::min(kPiece, view_.size() - ready_);
        if (gsf_input_read(source_->stream.get(), piece, reinterpret_cast<guint8*>(source_->copy.Data() + ready_)) ==
            nullptr) {
            Close();  // a file cut short is not damaged
            ThrowUnreadableStream();
        }
        ready_ += piece;
        if (source_->hook)
            source_->hook(ready_);
    }
    if (ready_ == view_.size())
        Close();
}

bool UnchangedSinceOpened(const struct stat& opened, const struct stat& throughFile, const struct stat& atPath)
{
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return throughFile.st_size == opened.st_size && same(throughFile.st_mtim, opened.st_mtim) &&
           same(throughFile.st_ctim, opened.st_ctim) && atPath.st_dev == opened.st_dev &&
           atPath.st_ino == opened.st_ino;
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
    WorkbookStreamInput bytes;
    bytes.source_ = std::make_unique<WorkbookStreamInput::Source>();
    WorkbookStreamInput::Source& source = *bytes.source_;
    source.file = std::make_unique<OpenedFile>(path);
    source.hook = CurrentStreamReadHook();
    try {
        source.input.reset(gsf_input_stdio_new_FILE(path.c_str(), source.file->File(), TRUE));
        if (!source.input)
            ThrowReadError(path, "the file cannot be read", 0);
        const std::size_t size = ReadEntries(source, others);
        source.copy.Allocate(size);
        bytes.view_ = std::string_view(source.copy.Data(), size);
    } catch (const XlsError&) {
        bytes.Close();  // a file cut short while it was read is not damaged
        throw;
    }
    if (source.hook)
        source.hook(0);
    if (bytes.view_.empty())
        bytes.Close();
    return bytes;
}

WorkbookStreamInput ReadCompoundBytes(std::string_view fileBytes, OleDocument& others)
{
    InitLibrary();
    WorkbookStreamInput bytes;
    bytes.source_ = std::make_unique<WorkbookStreamInput::Source>();
    WorkbookStreamInput::Source& source = *bytes.source_;
    source.input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(fileBytes.data()),
                                            static_cast<gsf_off_t>(fileBytes.size()), FALSE));
    if (!source.input)
        throw XlsError(XlsErrc::NotCompoundDocument);
    const std::size_t size = ReadEntries(source, others);
    if (size > 0) {
        // A view of `fileBytes` where the sectors lie one after another,
        // else libgsf's copy.
        const guint8* data = gsf_input_read(source.stream.get(), size, nullptr);
        if (data == nullptr)
            ThrowUnreadableStream();
        bytes.view_ = std::string_view(reinterpret_cast<const char*>(data), size);
    }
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
