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
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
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

    // The stream's bytes as libgsf holds them: a view of its input where the
    // sectors lie one after another, else its own copy. Valid while `input`
    // and the input it reads from live.
    std::string_view ViewStream(GsfInput* input, const char* name)
    {
        const std::size_t size = Take(input, name);
        if (size == 0)
            return {};
        const guint8* data = gsf_input_read(input, size, nullptr);
        if (data == nullptr)
            throw XlsError(XlsErrc::NotCompoundDocument, std::string("stream \"") + (name ? name : "") + "\" cannot be read");
        return std::string_view(reinterpret_cast<const char*>(data), size);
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

private:
    // The stream's size, taken from the budget.
    std::size_t Take(GsfInput* input, const char* name)
    {
        const gsf_off_t size = gsf_input_size(input);
        if (size < 0 || static_cast<std::uint64_t>(size) > budget_)
            throw XlsError(XlsErrc::TooManyStreams, name != nullptr ? name : "");
        budget_ -= static_cast<std::size_t>(size);
        return static_cast<std::size_t>(size);
    }

    std::size_t budget_;
};

// A file mapped into memory, private and read-only; unmapped when it goes.
class FileMapping {
public:
    FileMapping() = default;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping()
    {
        if (data_ != nullptr)
            ::munmap(data_, size_);
    }

    // Maps a regular, non-empty file; answers false (nothing mapped) for
    // anything else, which is then read the ordinary way. The file is closed
    // at once: the mapping alone keeps its contents.
    bool Map(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                data_ = static_cast<char*>(data);
                size_ = static_cast<std::size_t>(info.st_size);
                ::madvise(data_, size_, MADV_SEQUENTIAL);
            }
        }
        ::close(fd);
        return data_ != nullptr;
    }

    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool Holds(const char* p) const { return data_ != nullptr && p >= data_ && p < data_ + size_; }

    // Gives back the memory of the whole pages before `end`, from where the
    // last call stopped; reading them again reads the file again.
    void ReleaseBefore(const char* end)
    {
        if (data_ == nullptr)
            return;
        static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t upTo = static_cast<std::size_t>(end - data_) / kPage * kPage;
        if (upTo <= released_)
            return;
        ::madvise(data_ + released_, upTo - released_, MADV_DONTNEED);
        released_ = upTo;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

}  // namespace

// What the bytes of a workbook stream live in: the document's input (over a
// file's mapping or over memory), libgsf's view of it and the stream's input,
// which owns the copy when the stream's sectors are scattered. Members go
// in reverse order: the stream first, the mapping last.
struct WorkbookStreamInput::Source {
    FileMapping mapping;
    GsfPtr<GsfInput> input;
    GsfPtr<GsfInfile> ole;
    GsfPtr<GsfInput> stream;
    bool viewOfMapping = false;
};

namespace {

// Reads the directory and the other entries into `others` and the workbook
// stream without a copy where libgsf can give a view of its input.
std::string_view ReadFromInput(WorkbookStreamInput::Source& source, OleDocument& others)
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
    std::string_view workbook;
    bool haveWorkbook = false;
    bool haveBook = false;
    const int count = gsf_infile_num_children(ole);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(ole, i);
        GsfPtr<GsfInput> child(gsf_infile_child_by_index(ole, i));
        if (!child)
            throw XlsError(XlsErrc::NotCompoundDocument, std::string("entry \"") + (name ? name : "") + "\"");
        if (!haveWorkbook && NameIs(name, "Workbook") &&
            !(GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)) {
            workbook = reader.ViewStream(child.get(), name);
            source.stream = std::move(child);
            haveWorkbook = true;
            continue;
        }
        if (NameIs(name, "Book"))
            haveBook = true;
        others.entries.push_back(reader.ReadEntry(child.get(), name, 1));
    }
    if (!haveWorkbook)
        throw XlsError(haveBook ? XlsErrc::OldFormat : XlsErrc::NoWorkbookStream);
    source.viewOfMapping = !workbook.empty() && source.mapping.Holds(workbook.data());
    // A copied stream needs none of the mapped pages any more.
    if (!source.viewOfMapping)
        source.mapping.ReleaseBefore(source.mapping.Data() + source.mapping.Size());
    return workbook;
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

void WorkbookStreamInput::DoneBefore(std::size_t position)
{
    if (source_ && source_->viewOfMapping)
        source_->mapping.ReleaseBefore(view_.data() + std::min(position, view_.size()));
}

WorkbookStreamInput ReadCompoundFile(const std::string& path, OleDocument& others)
{
    InitLibrary();
    WorkbookStreamInput bytes;
    bytes.source_ = std::make_unique<WorkbookStreamInput::Source>();
    WorkbookStreamInput::Source& source = *bytes.source_;
    if (source.mapping.Map(path)) {
        source.input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(source.mapping.Data()),
                                                static_cast<gsf_off_t>(source.mapping.Size()), FALSE));
        if (!source.input)
            throw XlsError(XlsErrc::NotCompoundDocument);
    } else {
        GError* rawError = nullptr;
        source.input.reset(gsf_input_stdio_new(path.c_str(), &rawError));
        std::unique_ptr<GError, ErrorFree> error(rawError);
        if (!source.input) {
            const int code = errno;
            throw core::IoError("Cannot read the workbook \"" + path + "\": " + (error ? error->message : ""), code);
        }
    }
    bytes.view_ = ReadFromInput(source, others);
    return bytes;
}

WorkbookStreamInput ReadCompoundBytes(std::string_view fileBytes, OleDocument& others)
{
    InitLibrary();
    WorkbookStreamInput bytes;
    bytes.source_ = std::make_unique<WorkbookStreamInput::Source>();
    bytes.source_->input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(fileBytes.data()),
                                                    static_cast<gsf_off_t>(fileBytes.size()), FALSE));
    if (!bytes.source_->input)
        throw XlsError(XlsErrc::NotCompoundDocument);
    bytes.view_ = ReadFromInput(*bytes.source_, others);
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
