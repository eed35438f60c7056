/*
 * Turns planned operations into tab-separated text and back, and keeps that text beside the
 * workbook while the workbook file may lack their rows. The class holds the list in contents_, and
 * Write puts the whole list on disk each time, or removes the file when the list is empty. An
 * operation goes through Begin, then Update if its plan changes, then Drop or Done. WorkbookSaved
 * may come in between, and inProgress_ and savedSince_ decide whether the files go at once or at
 * Done. At the next open, Exists, LastEnded and Read give the repair what was left behind.
 */
#include "entry/workbook/pending_journal.h"

#include "core/content_digest.h"

#include "core/safe_files.h"
#include "core/errors.h"
#include "core/line_escapes.h"
#include "core/text_file.h"
#include "entry/params/field_mapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

namespace entry {

namespace {

// The parser compares the format lines with the raw line, while Line writes them escaped, so they
// must hold no backslash, tab or line break.
constexpr std::string_view FormatLine = "KorvaneEntry pending operations 2";
// The first format: no base folder, no fingerprint.
constexpr std::string_view FirstFormatLine = "KorvaneEntry pending operations 1";

// One table serves both writing and reading. Renaming an entry makes journals already on disk
// unreadable, since the parser refuses a change name it does not know. A RowChange without an
// entry here would be written with no "change" line and read back as None.
constexpr std::pair<RowChange, std::string_view> ChangeNames[] = {
    {RowChange::None, "none"},     {RowChange::Append, "append"}, {RowChange::Write, "write"},
    {RowChange::Insert, "insert"}, {RowChange::Delete, "delete"},
};

// These names stand in the same first field as "row", "value", "end" and the other keys, which the
// parser tries first, so a new step name must differ from all of them.
constexpr std::pair<PendingStep::Kind, std::string_view> StepNames[] = {
    {PendingStep::Kind::Move, "move"},
    {PendingStep::Kind::Trash, "trash"},
    {PendingStep::Kind::SetAside, "aside"},
    {PendingStep::Kind::Copy, "copy"},
};

// Each field is escaped before it is joined, so a tab or line feed inside a path or cell cannot be
// taken for a separator and the number of fields survives. The fields are only views: a
// std::to_string temporary in the call lives until the call is over, so nothing here may keep them
// longer.
void Line(std::string& out, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            out += '\t';
        out += core::EscapeLine(field);
        first = false;
    }
    out += '\n';
}

// The whole text has to be the number. from_chars stops at the first foreign character, so the
// pointer check refuses "12x"; empty text, a value too large for Number and a minus sign for an
// unsigned type come back as an error. After false, value may already be changed (12 for "12x"),
// so callers give up the parse.
template <typename Number>
bool ToNumber(std::string_view text, Number& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The fields of one line, unescaped; false when an escape is broken.
bool Fields(std::string_view line, std::vector<std::string>& fields)
{
    // At least one field is produced, even for an empty line, which is why the parser may use
    // fields[0] unchecked after success.
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        std::string field;
        // Without a further tab the field runs to the end of the line. "a", tab, tab, "b" gives
        // three fields, the middle one empty, and a line ending in a tab has an empty last field,
        // as "base" has when no folder is known.
        const std::size_t length = tab == std::string_view::npos ? std::string_view::npos : tab - start;
        if (!core::UnescapeLine(line.substr(start, length), field))
            return false;
        fields.push_back(std::move(field));
        if (tab == std::string_view::npos)
            return true;
        start = tab + 1;
    }
}

// Columns 1..83 of a row into its named lines.
void Cells(std::string& out, std::string_view name, const DATASET& row)
{
    // Cell is indexed by the column number itself, so counting starts at 1 and index 0 is left
    // out. Empty cells are written here too.
    for (int column = 1; column <= MappedColumns; ++column)
        Line(out, {name, std::to_string(column), row.Cell[static_cast<std::size_t>(column)]});
}

// The cells of a row that are not empty, each on a line.
void FilledCells(std::string& out, std::string_view name, const DATASET& row)
{
    // A skipped column comes back as a fresh DATASET holds it, and the number written with each
    // cell tells the parser where it belongs.
    for (int column = 1; column <= MappedColumns; ++column) {
        const std::string& cell = row.Cell[static_cast<std::size_t>(column)];
        if (!cell.empty())
            Line(out, {name, std::to_string(column), cell});
    }
}

}  // namespace

// Any failure of stat gives the same identity, exists false and all numbers zero. Two looks at a
// missing workbook therefore compare equal, and Begin goes on adding to the same list until a file
// appears.
WorkbookFileIdentity IdentityOf(const std::string& workbook)
{
    WorkbookFileIdentity identity;
    struct stat info {};
    if (::stat(workbook.c_str(), &info) != 0)
        return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.seconds = info.st_mtim.tv_sec;
    identity.nanoseconds = info.st_mtim.tv_nsec;
    return identity;
}

// Digests the file piece by piece and folds each digest into the running value by xor and a
// multiplication that wraps at 64 bits, so the order of the pieces counts. The result depends on
// kPiece: with another size, fingerprints in existing journals would no longer match unchanged
// files.
std::optional<std::uint64_t> ContentFingerprint(const std::string& file)
{
    // Not blocking on a FIFO: only a regular file is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that is read, even if
    // the name is given to another file meanwhile.
    bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // The file is taken in whole pieces of a fixed size, each digested at
    // once: a workbook of the largest job is fingerprinted in a few
    // milliseconds, where a byte-by-byte hash takes a tenth of a second.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::vector<char> piece(kPiece);
    std::uint64_t fingerprint = 14695981039346656037ULL;
    bool end = false;
    while (whole && !end) {
        std::size_t held = 0;
        // read may return less than asked, so a piece is filled up before it is digested.
        // Otherwise the piece boundaries, and with them the fingerprint, would vary between two
        // reads of the same bytes. A file of 65636 bytes is digested as 65536 and then 100.
        while (held < kPiece) {
            const ssize_t n = ::read(fd, piece.data() + held, kPiece - held);
            if (n > 0) {
                held += static_cast<std::size_t>(n);
            } else if (n == 0) {
                end = true;
                // What was read before the end still counts: the last, shorter piece is digested
                // below before the outer loop stops.
                break;
            } else if (errno != EINTR) {
                // An interrupted read is simply tried again with held unchanged; any other error
                // gives up the file, so a partial fingerprint is not returned.
                whole = false;
                break;
            }
        }
        // A file whose size is a multiple of kPiece ends with a round that reads nothing, and that
        // round must not alter the value. An empty file keeps the starting value, which differs
        // from no result.
        if (held > 0)
            fingerprint = (fingerprint ^ core::ContentDigest(std::string_view(piece.data(), held))) * 1099511628211ULL;
    }
    ::close(fd);
    if (!whole)
        return std::nullopt;
    return fingerprint;
}

std::string PendingJournalPath(const std::string& workbook)
{
    return workbook + ".pending";
}

std::string PendingEndedMarkPath(const std::string& workbook)
{
    return PendingJournalPath(workbook) + ".ended";
}

// Writes the lines in the order ParsePendingJournal expects. The first four are bound to their
// places; a "pathrow" or "rowwrite" line has to come before the cells that belong to it, because
// the parser gives those to the latest such row.
std::string FormatPendingJournal(const PendingJournalContents& contents)
{
    std::string out;
    Line(out, {FormatLine});
    const WorkbookFileIdentity& id = contents.workbook;
    Line(out, {"workbook", id.exists ? "1" : "0", std::to_string(id.device), std::to_string(id.inode),
               std::to_string(id.size), std::to_string(id.seconds), std::to_string(id.nanoseconds)});
    Line(out, {"base", contents.base});
    // An unknown fingerprint becomes an empty field, not 0, since 0 is a possible fingerprint.
    Line(out, {"content", contents.content ? std::to_string(*contents.content) : std::string()});
    for (const PendingOperation& operation : contents.operations) {
        Line(out, {"operation", operation.name});
        Line(out, {"row", std::to_string(operation.row)});
        for (const auto& [change, name] : ChangeNames) {
            if (change == operation.change)
                Line(out, {"change", name});
        }
        for (const PendingStep& step : operation.steps) {
            for (const auto& [kind, name] : StepNames) {
                if (kind == step.kind)
                    Line(out, {name, step.from, step.to});
            }
        }
        // Both rows are written in full whatever the change is, so an operation has 166 cell lines
        // even when only "values" matters.
        Cells(out, "value", operation.values);
        Cells(out, "before", operation.before);
        for (const PendingPathRow& pathRow : operation.pathRows) {
            Line(out, {"pathrow", std::to_string(pathRow.row)});
            FilledCells(out, "pathbefore", pathRow.before);
            FilledCells(out, "pathafter", pathRow.after);
        }
        for (const PendingRowWrite& rowWrite : operation.rowWrites) {
            Line(out, {"rowwrite", std::to_string(rowWrite.row)});
            FilledCells(out, "rowbefore", rowWrite.before);
            FilledCells(out, "rowvalue", rowWrite.values);
        }
        Line(out, {"end"});
    }
    return out;
}

// Reads line by line. The saw flags lead through the fixed head of the file, and after it
// `operation` tells whether the current line belongs to an open operation or must start one. Any
// line that does not fit refuses the whole text, so a half-understood plan does not reach the
// repair.
std::optional<PendingJournalContents> ParsePendingJournal(std::string_view text)
{
    PendingJournalContents contents;
    std::vector<std::string> fields;
    std::optional<PendingOperation> operation;
    bool sawFormat = false, sawWorkbook = false, sawBase = false, sawContent = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return std::nullopt;  // every line ends with a line feed
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!Fields(line, fields))
            return std::nullopt;
        const std::string& key = fields[0];
        if (!sawFormat) {
            if (line != FormatLine && line != FirstFormatLine)
                return std::nullopt;
            sawFormat = true;
            // Setting both flags skips the two branches below, so in the first format an
            // "operation" line may follow "workbook" directly; base stays empty and content stays
            // unset.
            sawBase = sawContent = line == FirstFormatLine;  // the first format has neither
        } else if (!sawWorkbook) {
            WorkbookFileIdentity& id = contents.workbook;
            if (key != "workbook" || fields.size() != 7 || (fields[1] != "0" && fields[1] != "1") ||
                !ToNumber(fields[2], id.device) || !ToNumber(fields[3], id.inode) || !ToNumber(fields[4], id.size) ||
                !ToNumber(fields[5], id.seconds) || !ToNumber(fields[6], id.nanoseconds))
                return std::nullopt;
            id.exists = fields[1] == "1";
            sawWorkbook = true;
        } else if (!sawBase) {
            if (key != "base" || fields.size() != 2)
                return std::nullopt;
            contents.base = fields[1];
            sawBase = true;
        } else if (!sawContent) {
            if (key != "content" || fields.size() != 2)
                return std::nullopt;
            // An empty field leaves content unset, the counterpart of what FormatPendingJournal
            // writes for a file that could not be read.
            if (!fields[1].empty()) {
                std::uint64_t fingerprint = 0;
                if (!ToNumber(fields[1], fingerprint))
                    return std::nullopt;
                contents.content = fingerprint;
            }
            sawContent = true;
        } else if (!operation) {
            if (key != "operation" || fields.size() != 2)
                return std::nullopt;
            operation.emplace();
            operation->name = fields[1];
        } else if (key == "row" && fields.size() == 2) {
            if (!ToNumber(fields[1], operation->row))
                return std::nullopt;
        } else if (key == "change" && fields.size() == 2) {
            bool known = false;
            for (const auto& [change, name] : ChangeNames) {
                if (fields[1] == name) {
                    operation->change = change;
                    known = true;
                }
            }
            if (!known)
                return std::nullopt;
        } else if ((key == "value" || key == "before") && fields.size() == 3) {
            int column = 0;
            // The range check guards the index into Cell; 0 and 84 are refused like text that is
            // no number.
            if (!ToNumber(fields[1], column) || column < 1 || column > MappedColumns)
                return std::nullopt;
            DATASET& row = key == "value" ? operation->values : operation->before;
            row.Cell[static_cast<std::size_t>(column)] = fields[2];
        } else if (key == "pathrow" && fields.size() == 2) {
            PendingPathRow& pathRow = operation->pathRows.emplace_back();
            if (!ToNumber(fields[1], pathRow.row))
                return std::nullopt;
        } else if ((key == "pathbefore" || key == "pathafter") && fields.size() == 3) {
            int column = 0;
            // A cell line before any "pathrow" of this operation has no row to go to, and back()
            // on an empty vector would be undefined.
            if (operation->pathRows.empty() || !ToNumber(fields[1], column) || column < 1 || column > MappedColumns)
                return std::nullopt;
            PendingPathRow& pathRow = operation->pathRows.back();
            DATASET& row = key == "pathbefore" ? pathRow.before : pathRow.after;
            row.Cell[static_cast<std::size_t>(column)] = fields[2];
        } else if (key == "rowwrite" && fields.size() == 2) {
            PendingRowWrite& rowWrite = operation->rowWrites.emplace_back();
            if (!ToNumber(fields[1], rowWrite.row))
                return std::nullopt;
        } else if ((key == "rowbefore" || key == "rowvalue") && fields.size() == 3) {
            int column = 0;
            if (operation->rowWrites.empty() || !ToNumber(fields[1], column) || column < 1 || column > MappedColumns)
                return std::nullopt;
            PendingRowWrite& rowWrite = operation->rowWrites.back();
            DATASET& row = key == "rowbefore" ? rowWrite.before : rowWrite.values;
            row.Cell[static_cast<std::size_t>(column)] = fields[2];
        } else if (key == "end" && fields.size() == 1) {
            // The operation joins the list only at its "end" line; the reset then makes the next
            // line have to be an "operation" line.
            contents.operations.push_back(std::move(*operation));
            operation.reset();
        } else {
            // What is left can only be a step. Steps are appended in file order, which is the
            // order in which they are done.
            bool known = false;
            for (const auto& [kind, name] : StepNames) {
                if (key == name && fields.size() == 3) {
                    operation->steps.push_back({kind, fields[1], fields[2]});
                    known = true;
                }
            }
            if (!known)
                return std::nullopt;
        }
    }
    // A text cut off between two lines still ends with a line feed, so it is the operation left
    // open here that shows it is incomplete.
    if (!sawContent || operation)
        return std::nullopt;
    return contents;
}

// Only the memory is reset; base_ stays and no file is touched or read. A journal already beside
// this workbook is not taken into contents_, so it has to be dealt with before the first Begin,
// whose write replaces it.
void PendingJournal::SetWorkbook(const std::string& workbook)
{
    workbook_ = workbook;
    contents_ = {};
    inProgress_ = false;
    savedSince_ = false;
}

std::error_code PendingJournal::Write()
{
    if (contents_.operations.empty())
        return Remove();
    // The mark would say that the last operation of the new file has ended.
    const std::error_code marked = core::RemoveRegularFile(PendingEndedMarkPath(workbook_));
    // A mark that was never there is the normal case. Any other failure stops before the journal
    // is written, because an old mark would then speak for the new last operation.
    if (marked && marked != std::errc::no_such_file_or_directory)
        return marked;
    return core::AtomicWriteFile(PendingJournalPath(workbook_), FormatPendingJournal(contents_));
}

std::error_code PendingJournal::Leave()
{
    // Taken before the flags are cleared. Without an operation in progress the call succeeds and
    // changes nothing, so the last entry, which waits for a save, is not removed by mistake.
    const bool leaves = inProgress_ && !contents_.operations.empty();
    inProgress_ = false;
    savedSince_ = false;
    if (!leaves)
        return {};
    // The operation leaves the memory even if the write fails, so the next successful Write drops
    // it from the file as well.
    contents_.operations.pop_back();
    const std::error_code error = Write();
    if (error) {
        // The file still names the operation, last: the mark tells the repair
        // that it has ended. Made without data, so a full disk allows it.
        core::AtomicWriteFile(PendingEndedMarkPath(workbook_), "");
    }
    return error;
}

std::error_code PendingJournal::Begin(const PendingOperation& operation)
{
    const WorkbookFileIdentity now = IdentityOf(workbook_);
    // Operations recorded before a save of the workbook are in its file.
    if (contents_.operations.empty() || contents_.workbook != now)
        contents_ = {now, {}, base_, ContentFingerprint(workbook_)};
    contents_.operations.push_back(operation);
    // On failure the entry is taken out again and inProgress_ stays as it was, so memory does not
    // claim an operation that was refused.
    if (const std::error_code error = Write()) {
        contents_.operations.pop_back();
        return error;
    }
    inProgress_ = true;
    savedSince_ = false;
    return {};
}

std::error_code PendingJournal::Update(const PendingOperation& operation)
{
    if (!inProgress_ || contents_.operations.empty())
        return std::make_error_code(std::errc::invalid_argument);
    // The old plan is kept until the write succeeds, so that after an error contents_ again holds
    // the plan that was in force before.
    PendingOperation previous = std::move(contents_.operations.back());
    contents_.operations.back() = operation;
    if (const std::error_code error = Write()) {
        contents_.operations.back() = std::move(previous);
        return error;
    }
    return {};
}

std::error_code PendingJournal::Drop()
{
    // A journal that keeps the operation only makes the next open look at
    // pictures that are where they were.
    return Leave();
}

std::error_code PendingJournal::Done()
{
    // Reached when a save came during the operation, or when there is nothing to finish. After a
    // save the rows of the whole list are in the workbook, so the list and both files go;
    // otherwise only the flags are cleared.
    if (savedSince_ || !inProgress_ || contents_.operations.empty()) {
        const bool saved = savedSince_;
        inProgress_ = false;
        savedSince_ = false;
        if (!saved)
            return {};
        contents_ = {};
        return Remove();
    }
    // An operation that leaves no row to the workbook is complete now: the
    // next save has nothing of it to hold.
    const PendingOperation& operation = contents_.operations.back();
    if (operation.change == RowChange::None && operation.pathRows.empty() && operation.rowWrites.empty())
        return Leave();
    // The journal stays on disk with its steps committed and its rows outstanding; WorkbookSaved,
    // or a Begin that finds another workbook identity, clears it later.
    inProgress_ = false;
    return {};
}

void PendingJournal::WorkbookSaved()
{
    // Only a journal of this session's operations is removed here; one found
    // at the open belongs to the repair.
    if (contents_.operations.empty())
        return;
    // The steps of the running operation are not committed yet, so its plan must stay on disk for
    // a repair after a crash. Done sees the flag and removes the files.
    if (inProgress_) {
        savedSince_ = true;
        return;
    }
    contents_ = {};
    Remove();
}

bool PendingJournal::Exists() const
{
    struct stat info {};
    // lstat does not follow links, so anything under this name counts, even a link that leads
    // nowhere. Any failure of the call reads as no journal.
    return ::lstat(PendingJournalPath(workbook_).c_str(), &info) == 0;
}

bool PendingJournal::LastEnded() const
{
    struct stat info {};
    // Unlike in Exists, the mark must be a regular file; a folder or link of that name says
    // nothing about the last operation.
    return ::lstat(PendingEndedMarkPath(workbook_).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<PendingJournalContents> PendingJournal::Read() const
{
    // An unreadable file and a text that does not parse give the same empty result; together with
    // Exists the caller can tell them from a journal that is not there.
    try {
        return ParsePendingJournal(core::ReadWholeFile(PendingJournalPath(workbook_)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::error_code PendingJournal::Remove()
{
    // The journal goes first. If it cannot be removed, the mark stays with it and still tells the
    // repair that its last operation has ended. A file that is already gone counts as removed.
    std::error_code error = core::RemoveRegularFile(PendingJournalPath(workbook_));
    if (error && error != std::errc::no_such_file_or_directory)
        return error;
    error = core::RemoveRegularFile(PendingEndedMarkPath(workbook_));
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

}  // namespace entry
