#include "platform/xls/file_reads.h"

#include <gsf/gsf-input-impl.h>

#include <algorithm>

namespace platform::xls {

namespace {

std::uint32_t LoadLittle32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

// A libgsf input over a file's descriptor that reads through FileReads.
struct CheckedInput {
    GsfInput input;
    FileReads* reads;
    std::vector<char>* buffer;  // what a read without a buffer of its own answers
};

GsfInputClass* gCheckedInputParent = nullptr;

void CheckedInputFinalize(GObject* object)
{
    auto* self = reinterpret_cast<CheckedInput*>(object);
    delete self->buffer;
    self->buffer = nullptr;
    G_OBJECT_CLASS(gCheckedInputParent)->finalize(object);
}

const guint8* CheckedInputRead(GsfInput* input, size_t size, guint8* into)
{
    auto* self = reinterpret_cast<CheckedInput*>(input);
    try {  // no exception crosses the library
        char* target = reinterpret_cast<char*>(into);
        if (target == nullptr) {
            if (self->buffer == nullptr)
                self->buffer = new std::vector<char>;
            self->buffer->resize(size);
            target = self->buffer->data();
        }
        if (!self->reads->Read(static_cast<std::uint64_t>(input->cur_offset), size, target))
            return nullptr;
        return reinterpret_cast<const guint8*>(target);
    } catch (...) {
        return nullptr;
    }
}

// Every read says where it reads: a seek only moves the position, which
// libgsf keeps.
gboolean CheckedInputSeek(GsfInput*, gsf_off_t, GSeekType) { return FALSE; }

GsfInput* CheckedInputDup(GsfInput* input, GError**)
{
    return NewCheckedInput(*reinterpret_cast<CheckedInput*>(input)->reads, input->size);
}

void CheckedInputClassInit(gpointer type, gpointer)
{
    gCheckedInputParent = static_cast<GsfInputClass*>(g_type_class_peek_parent(type));
    G_OBJECT_CLASS(type)->finalize = CheckedInputFinalize;
    auto* inputClass = static_cast<GsfInputClass*>(type);
    inputClass->Dup = CheckedInputDup;
    inputClass->Read = CheckedInputRead;
    inputClass->Seek = CheckedInputSeek;
}

GType CheckedInputType()
{
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = static_cast<guint16>(sizeof(GsfInputClass));
        info.class_init = CheckedInputClassInit;
        info.instance_size = static_cast<guint16>(sizeof(CheckedInput));
        return g_type_register_static(GSF_INPUT_TYPE, "KorvaneCheckedInput", &info, static_cast<GTypeFlags>(0));
    }();
    return type;
}

}  // namespace

// When a compound document of `fileSize` bytes is shorter than the sectors
// its header names (the directory, the allocation table and the sectors that
// table gives out), a text saying so: it is damaged or was cut short, as a
// copy that stopped halfway leaves it. None for a file that does not start
// as a compound document, or whose named sectors all lie in it.
std::optional<std::string> CutShortDetail(const ReadAtFunction& readAt, std::uint64_t fileSize)
{
    static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    constexpr std::uint64_t kHeader = 512;
    constexpr std::uint32_t kLastRegular = 0xFFFFFFF9;
    constexpr std::uint32_t kFree = 0xFFFFFFFF;
    char header[kHeader];
    if (fileSize < sizeof kSignature || !readAt(0, sizeof kSignature, header) ||
        std::memcmp(header, kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    const auto tell = [&](std::uint64_t needed) {
        return "the file holds " + std::to_string(fileSize) + " bytes, its sectors reach to byte " +
               std::to_string(needed);
    };
    if (fileSize < kHeader)
        return tell(kHeader);
    if (!readAt(0, kHeader, header))
        return std::nullopt;
    const unsigned shift = static_cast<unsigned char>(header[0x1E]) | (static_cast<unsigned char>(header[0x1F]) << 8);
    if (shift != 9 && shift != 12)
        return std::nullopt;
    const std::uint64_t sectorSize = std::uint64_t{1} << shift;
    const std::uint64_t sectorsInFile = fileSize / sectorSize;
    std::uint64_t needed = kHeader;
    const auto name = [&](std::uint64_t sector) {
        if (sector <= kLastRegular)
            needed = std::max(needed, (sector + 2) * sectorSize);
    };
    const auto present = [&](std::uint32_t sector) { return sector <= kLastRegular && std::uint64_t{sector} + 2 <= sectorsInFile; };
    name(LoadLittle32(header + 0x30));  // the directory
    name(LoadLittle32(header + 0x3C));  // the small blocks' table
    // Each sector of the allocation table, and every sector it gives out.
    const std::uint64_t entriesPerSector = sectorSize / 4;
    const std::uint64_t tableSectors = LoadLittle32(header + 0x2C);
    std::uint64_t tableIndex = 0;
    std::vector<char> sector(sectorSize);
    const auto tableSector = [&](std::uint32_t at) {
        name(at);
        if (present(at) && readAt((std::uint64_t{at} + 1) * sectorSize, sectorSize, sector.data())) {
            for (std::uint64_t i = entriesPerSector; i-- > 0;) {
                if (LoadLittle32(sector.data() + 4 * i) != kFree) {
                    name(tableIndex * entriesPerSector + i);
                    break;
                }
            }
        }
        ++tableIndex;
    };
    for (std::uint64_t i = 0; i < 109 && tableIndex < tableSectors; ++i)
        tableSector(LoadLittle32(header + 0x4C + 4 * i));
    // Beyond 109 sectors the table's sectors are listed in a chain of their own.
    std::uint32_t list = LoadLittle32(header + 0x44);
    for (std::uint64_t steps = 0; tableIndex < tableSectors && list <= kLastRegular && steps <= sectorsInFile; ++steps) {
        name(list);
        std::vector<char> listed(sectorSize);
        if (!present(list) || !readAt((std::uint64_t{list} + 1) * sectorSize, sectorSize, listed.data()))
            break;
        for (std::uint64_t i = 0; i + 1 < entriesPerSector && tableIndex < tableSectors; ++i)
            tableSector(LoadLittle32(listed.data() + 4 * i));
        list = LoadLittle32(listed.data() + sectorSize - 4);
    }
    if (needed <= fileSize)
        return std::nullopt;
    return tell(needed);
}

GsfInput* NewCheckedInput(FileReads& reads, gsf_off_t size)
{
    auto* self = static_cast<CheckedInput*>(g_object_new(CheckedInputType(), nullptr));
    self->reads = &reads;
    self->buffer = nullptr;
    gsf_input_set_size(&self->input, size);
    return &self->input;
}

}  // namespace platform::xls
