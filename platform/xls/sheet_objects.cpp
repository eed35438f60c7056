/*
 * Adjusts the records of a sheet that refer to rows, such as comments, merged areas, hyperlinks,
 * validations, conditional formats and drawings, when rows move, and takes out an autofilter with
 * its buttons. Both entry points edit a copy of the record list and hand it back at the end, so an
 * exception leaves the caller's list as it was. SheetRecordEditor marks records for removal and
 * erases them together in Finish, which keeps record positions valid throughout the passes.
 * Removing a drawing object also corrects the lengths and shape count of the drawing around it.
 * Embedded substreams are left alone.
 */
#include "platform/xls/sheet_objects.h"

#include "platform/xls/byte_order.h"
#include "platform/xls/record_ids.h"
#include "platform/xls/xls_error.h"

#include <algorithm>

namespace platform::xls {

namespace {

// Office drawing records inside MSODRAWING: an 8-byte header (version and
// instance, type, length); containers (version 0xF) hold records.
constexpr std::uint16_t kDgContainer = 0xF002;
// The group container encloses the drawing's shapes, so its length changes whenever one of them
// goes.
constexpr std::uint16_t kSpgrContainer = 0xF003;
constexpr std::uint16_t kSpContainer = 0xF004;
constexpr std::uint16_t kFdg = 0xF008;
// A shape's position on the sheet, given by the cells at its corners.
constexpr std::uint16_t kClientAnchor = 0xF010;
constexpr std::uint16_t kClientTextbox = 0xF00D;
constexpr std::uint16_t kObjComboBox = 0x0014;
// Option bit of an OBJ record that tells the autofilter's drop-down buttons from ordinary combo
// boxes.
constexpr std::uint16_t kCmoAutoFilter = 0x0100;

// `at` is the offset of the 8-byte header in the payload; `length` does not count those 8 bytes.
struct ArtHeader {
    std::size_t at = 0;
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    bool container = false;
};

// Calls visit(header) for every drawing record of one MSODRAWING payload,
// descending into containers; stops at a record cut off by the payload's end.
template <typename Visit>
void ForEachArtRecord(const std::string& payload, Visit visit)
{
    // A container's length may reach beyond this payload, because a drawing is spread over several
    // records. For that reason the walk steps over a container's header alone and meets its
    // children next, without checking its end.
    for (std::size_t pos = 0; pos + 8 <= payload.size();) {
        ArtHeader h{pos, LoadU16(payload.data() + pos + 2), LoadU32(payload.data() + pos + 4),
                    (LoadU16(payload.data() + pos) & 0x0F) == 0x0F};
        visit(h);
        if (h.container) {
            pos += 8;
        } else {
            // Written as a subtraction so that a huge length cannot overflow; the loop condition
            // guarantees that at least 8 bytes remain.
            if (h.length > payload.size() - pos - 8)
                return;
            pos += 8 + h.length;
        }
    }
}

// The records of the list with the embedded substreams (BOF .. EOF) marked.
std::vector<bool> NestedRecords(const std::vector<RawRecord>& records)
{
    std::vector<bool> nested(records.size(), false);
    int depth = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].id == rid::kBof)
            ++depth;
        // Marked between the two depth changes, so that the BOF and the EOF of a substream count
        // as nested too. An EOF without a BOF in the list leaves the depth at 0.
        nested[i] = depth > 0;
        if (records[i].id == rid::kEof && depth > 0)
            --depth;
    }
    return nested;
}

[[noreturn]] void CannotRemove(const std::string& sheetName, const std::string& what)
{
    throw XlsError(XlsErrc::RowsCannotMove,
                   "sheet \"" + sheetName + "\": " + what + " cannot be removed (its drawing records are not laid out as Excel writes them)");
}

// Collects removals from a record list and carries them out in one go. Until Finish, no record is
// inserted or erased, so drop_ and nested_ match the list position by position; after Finish they
// no longer do, and the editor is done.
class SheetRecordEditor {
public:
    SheetRecordEditor(std::vector<RawRecord>& records, std::string sheetName)
        : records_(records), drop_(records.size(), false), nested_(NestedRecords(records)),
          sheetName_(std::move(sheetName))
    {
    }
    ~SheetRecordEditor() = default;

    std::vector<RawRecord>& Records() { return records_; }
    bool Nested(std::size_t i) const { return nested_[i]; }
    bool Dropped(std::size_t i) const { return drop_[i]; }
    void Drop(std::size_t i) { drop_[i] = true; }

    // Removes the drawing object whose OBJ record is at `obj`: its shape in
    // the MSODRAWING before it, its text box and text (TXO with CONTINUE)
    // after it; the drawing's counts and lengths shrink to match.
    void RemoveShape(std::size_t obj, const std::string& what)
    {
        // The shape is looked for in the record directly before the OBJ. One that is already
        // dropped would mean that the shape is gone.
        if (obj == 0 || records_[obj - 1].id != rid::kMsoDrawing || drop_[obj - 1])
            CannotRemove(sheetName_, what);
        std::string& shapeRecord = records_[obj - 1].data;
        ArtHeader shape;
        bool found = false;
        // The last shape container found wins. The record that opens the drawing holds the group's
        // own shape before the first real one, and that must stay.
        ForEachArtRecord(shapeRecord, [&](const ArtHeader& h) {
            if (h.type == kSpContainer && h.container) {
                shape = h;
                found = true;
            }
        });
        // The shape has to reach the end of its record or beyond it; if other data followed it,
        // cutting the record at the shape would lose that data.
        const std::size_t inRecord = found ? shapeRecord.size() - shape.at : 0;
        if (!found || shape.length + 8 < inRecord)
            CannotRemove(sheetName_, what);
        // A shape of length 112 takes 120 bytes with its header. If 112 of them are in this
        // record, the other 8 must fill the MSODRAWING after the OBJ exactly, and a TXO must come
        // next.
        const std::size_t beyond = shape.length + 8 - inRecord;  // the text box, in a record after the OBJ
        std::size_t next = obj + 1;
        if (beyond > 0) {
            if (next + 1 >= records_.size() || records_[next].id != rid::kMsoDrawing ||
                records_[next].data.size() != beyond || records_[next + 1].id != rid::kTxo)
                CannotRemove(sheetName_, what);
            drop_[next] = true;
            drop_[next + 1] = true;
            next += 2;
            // The text and its formatting runs are stored in the CONTINUE records after the TXO
            // and would be orphaned without it.
            while (next < records_.size() && records_[next].id == rid::kContinue)
                drop_[next++] = true;
        }
        const std::uint32_t removed = shape.length + 8;
        // The lengths are corrected before the shape is cut off, while the record still has the
        // size that the layout check sees.
        ShrinkDrawing(obj - 1, removed, what);
        // What stands before the shape stays: for the first object that is the head of the drawing
        // itself. A record that held just the shape becomes empty and goes.
        shapeRecord.resize(shape.at);
        if (shapeRecord.empty())
            drop_[obj - 1] = true;
        drop_[obj] = true;
    }

    void Finish()
    {
        std::size_t i = 0;
        // The counter is captured by reference, so it runs on correctly even if the algorithm
        // copies the predicate.
        records_.erase(std::remove_if(records_.begin(), records_.end(), [&](const RawRecord&) { return drop_[i++]; }),
                       records_.end());
    }

private:
    // The drawing (DgContainer) that holds the shape in record `shapeAt`
    // loses `removed` bytes and one shape.
    void ShrinkDrawing(std::size_t shapeAt, std::uint32_t removed, const std::string& what)
    {
        // Goes backwards from the shape's own record, which may itself open the drawing, to the
        // nearest one that starts with a DgContainer.
        for (std::size_t i = shapeAt + 1; i-- > 0;) {
            if (records_[i].id != rid::kMsoDrawing || nested_[i] || records_[i].data.size() < 8 ||
                LoadU16(records_[i].data.data() + 2) != kDgContainer)
                continue;
            std::string& data = records_[i].data;
            // DgContainer, FDG (shape count, last shape id), SpgrContainer.
            if (data.size() < 32 || LoadU16(data.data() + 10) != kFdg || LoadU16(data.data() + 26) != kSpgrContainer ||
                LoadU32(data.data() + 4) < removed || LoadU32(data.data() + 28) < removed ||
                LoadU32(data.data() + 16) == 0)
                CannotRemove(sheetName_, what);
            // Headers start at 0 (DgContainer), 8 (FDG) and 24 (SpgrContainer), which puts the two
            // container lengths at 4 and 28 and the shape count at 16. Both containers enclose the
            // shape and lose the same number of bytes: removing 120 turns lengths 1000 and 960
            // into 880 and 840. The last shape id at 20 is left as it is.
            StoreU32(data, 4, LoadU32(data.data() + 4) - removed);
            StoreU32(data, 16, LoadU32(data.data() + 16) - 1);
            StoreU32(data, 28, LoadU32(data.data() + 28) - removed);
            return;
        }
        // Reached when no record up to the shape opens a drawing.
        CannotRemove(sheetName_, what);
    }

    // Belongs to the caller and must outlive the editor.
    std::vector<RawRecord>& records_;
    // One flag per record, set by Drop and RemoveShape, read by Finish.
    std::vector<bool> drop_;
    // Worked out once in the constructor.
    std::vector<bool> nested_;
    std::string sheetName_;
};

// The OBJ record of drawing object `id`.
std::size_t FindObject(const SheetRecordEditor& editor, const std::vector<RawRecord>& records, std::uint16_t id)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& d = records[i].data;
        // The id is read at offset 6 of an OBJ whose data begins with 0x15. Dropped objects are
        // passed over, so a second comment with the same id does not remove one shape twice. The
        // list size is returned when nothing matches.
        if (records[i].id == rid::kObj && !editor.Nested(i) && !editor.Dropped(i) && d.size() >= 10 &&
            LoadU16(d.data()) == 0x15 && LoadU16(d.data() + 6) == id)
            return i;
    }
    return records.size();
}

// A list of 8-byte row/column ranges (first row, last row, first column,
// last column) at `at` with `count` entries, moved; the ranges left.
std::string MoveRanges(const std::string& data, std::size_t at, std::size_t count, const RowShift& shift,
                       std::uint16_t& kept)
{
    // The caller makes sure that `count` entries fit into the data. Ranges that were deleted
    // entirely are left out, and the four column bytes are copied unchanged.
    std::string out;
    kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char* p = data.data() + at + 8 * i;
        const auto range = shift.Range(LoadU16(p), LoadU16(p + 2));
        if (!range)
            continue;
        PutU16(out, static_cast<std::uint16_t>(range->first));
        PutU16(out, static_cast<std::uint16_t>(range->second));
        out.append(p + 4, 4);
        ++kept;
    }
    return out;
}

void MoveMergedCells(RawRecord& record, const RowShift& shift, bool& drop)
{
    if (record.data.size() < 2)
        return;
    // The stored count is limited to what the record can hold: 20 bytes have room for (20 - 2) / 8
    // = 2 areas, even if the count says 3.
    const std::size_t n = std::min<std::size_t>(LoadU16(record.data.data()), (record.data.size() - 2) / 8);
    std::uint16_t kept = 0;
    const std::string moved = MoveRanges(record.data, 2, n, shift, kept);
    std::string out;
    // Reserves the place of the count, which is known only after the loop.
    PutU16(out, 0);
    std::uint16_t areas = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        const char* p = moved.data() + 8 * i;
        // An area of one column whose rows shrink from 4..6 to 4..4 is left out; one of two
        // columns stays merged.
        if (LoadU16(p) == LoadU16(p + 2) && LoadU16(p + 4) == LoadU16(p + 6))
            continue;  // shrunk to one cell: no longer merged
        out.append(p, 8);
        ++areas;
    }
    StoreU16(out, 0, areas);
    record.data = std::move(out);
    drop = areas == 0;
}

// A cell range at `at` (first row, last row); false when it was deleted.
bool MoveRangeAt(std::string& data, std::size_t at, const RowShift& shift)
{
    // When the range is deleted the data is not touched, and the caller decides what goes with it.
    const auto range = shift.Range(LoadU16(data.data() + at), LoadU16(data.data() + at + 2));
    if (!range)
        return false;
    StoreU16(data, at, static_cast<std::uint16_t>(range->first));
    StoreU16(data, at + 2, static_cast<std::uint16_t>(range->second));
    return true;
}

// Moves the formula tokens [at, at + size) of a record.
void MoveTokensAt(std::string& data, std::size_t at, std::size_t size, const RowShift& shift, const SheetOfRef& sheetOf)
{
    // The tokens are changed in a copy and written back only when the result is Changed.
    // MoveValidation and the CF case go on by the old size, so they count on the tokens keeping
    // their length.
    std::string rgce = data.substr(at, size);
    if (MoveRowReferences(rgce, FormulaUse::MovedSheetRange, shift, sheetOf) == TokenResult::Changed)
        data.replace(at, size, rgce);
}

// Skips a BIFF8 string with a 16-bit length; false when cut off.
bool SkipString16(const std::string& data, std::size_t& pos)
{
    if (pos + 3 > data.size())
        return false;
    const std::size_t count = LoadU16(data.data() + pos);
    const bool wide = (static_cast<std::uint8_t>(data[pos + 2]) & 0x01) != 0;
    // Two bytes of length, one of flags, then one or two bytes per character: 5 wide characters
    // take 3 + 10 = 13 bytes.
    pos += 3 + count * (wide ? 2 : 1);
    return pos <= data.size();
}

// A data validation: its formulas and ranges; false when no range is left.
bool MoveValidation(std::string& data, const RowShift& shift, const SheetOfRef& sheetOf)
{
    // After 4 bytes of options come four strings, two formulas and the list of ranges. Since
    // strings and formulas vary in length, the list can be found only by stepping over them.
    std::size_t pos = 4;
    for (int i = 0; i < 4; ++i) {
        if (!SkipString16(data, pos))
            return true;  // not understood: kept as it is
    }
    for (int i = 0; i < 2; ++i) {
        if (pos + 4 > data.size())
            return true;
        // Each formula has a 4-byte head that begins with its size; an empty formula still has the
        // head.
        const std::size_t size = LoadU16(data.data() + pos);
        if (pos + 4 + size > data.size())
            return true;
        MoveTokensAt(data, pos + 4, size, shift, sheetOf);
        pos += 4 + size;
    }
    if (pos + 2 > data.size())
        return true;
    const std::size_t count = std::min<std::size_t>(LoadU16(data.data() + pos), (data.size() - pos - 2) / 8);
    std::uint16_t kept = 0;
    const std::string ranges = MoveRanges(data, pos + 2, count, shift, kept);
    // Cuts off the old count and ranges, then writes the remaining ones in their place. With none
    // left the count is 0 and the caller drops the record.
    data.resize(pos);
    PutU16(data, kept);
    data += ranges;
    return kept > 0;
}

// A conditional format's ranges and bounds; false when no range is left.
bool MoveConditionRanges(std::string& data, const RowShift& shift)
{
    if (data.size() < 14)
        return true;
    const std::size_t count = std::min<std::size_t>(LoadU16(data.data() + 12), (data.size() - 14) / 8);
    std::uint16_t kept = 0;
    const std::string ranges = MoveRanges(data, 14, count, shift, kept);
    // Leaves before anything is written, so the caller can still read the format's id from the
    // record.
    if (kept == 0)
        return false;
    // Starting from the opposite extremes lets the first range set both bounds. They are taken
    // from the ranges left, as the removed ones may have been the outermost.
    std::uint16_t top = 0xFFFF;
    std::uint16_t bottom = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        top = std::min(top, LoadU16(ranges.data() + 8 * i));
        bottom = std::max(bottom, LoadU16(ranges.data() + 8 * i + 2));
    }
    StoreU16(data, 4, top);
    StoreU16(data, 6, bottom);
    // The bytes behind the list must be saved by the old count before the cut: with 3 ranges they
    // start at 14 + 24 = 38, and with 2 left they follow at 30.
    const std::string rest = data.substr(14 + 8 * count);
    data.resize(12);
    PutU16(data, kept);
    data += ranges + rest;
    return true;
}

void MoveDrawingAnchors(std::string& payload, const RowShift& shift)
{
    ForEachArtRecord(payload, [&](const ArtHeader& h) {
        // The two rows are at offsets 6 and 14 of the anchor's data, which needs 18 bytes to hold
        // a whole anchor. They are overwritten in place, so lengths and the walk over the payload
        // are not affected.
        if (h.type != kClientAnchor || h.container || h.length < 18)
            return;
        for (std::size_t field : {h.at + 8 + 6, h.at + 8 + 14})
            StoreU16(payload, field, static_cast<std::uint16_t>(shift.AnchorRow(LoadU16(payload.data() + field))));
    });
}

}  // namespace

// Works in three passes: comments with their shapes, then the records that hold ranges or
// formulas, then those that depend on what the second pass removed. Throws RowsCannotMove when a
// comment's shape cannot be taken out.
void MoveSheetObjects(std::vector<RawRecord>& records, const RowShift& shift, const SheetOfRef& sheetOf,
                      const std::string& sheetName)
{
    std::vector<RawRecord> work = records;
    SheetRecordEditor editor(work, sheetName);
    std::vector<std::uint16_t> removedConditions;
    std::size_t removedValidations = 0;
    // Comments first: removing one changes the drawing records.
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (work[i].id != rid::kNote || editor.Nested(i) || work[i].data.size() < 8)
            continue;
        std::string& note = work[i].data;
        // No value means that the row was deleted, and the comment goes with it.
        if (const std::optional<std::uint32_t> row = shift.Row(LoadU16(note.data()))) {
            StoreU16(note, 0, static_cast<std::uint16_t>(*row));
            continue;
        }
        // A comment without a drawing object (as some writers store them)
        // goes alone.
        const std::string what = "the comment in row " + std::to_string(LoadU16(note.data()) + 1);
        if (const std::size_t obj = FindObject(editor, work, LoadU16(note.data() + 6)); obj < work.size())
            editor.RemoveShape(obj, what);
        editor.Drop(i);
    }
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (editor.Nested(i) || editor.Dropped(i))
            continue;
        RawRecord& record = work[i];
        std::string& data = record.data;
        switch (record.id) {
        case rid::kMergedCells: {
            bool drop = false;
            MoveMergedCells(record, shift, drop);
            if (drop)
                editor.Drop(i);
            break;
        }
        case rid::kHLink:
            // A tooltip directly after its link is dropped along with it and then skipped by the
            // loop; other tooltips are moved by their own range, which starts at offset 2.
            if (data.size() >= 8 && !MoveRangeAt(data, 0, shift)) {
                editor.Drop(i);
                if (i + 1 < work.size() && work[i + 1].id == rid::kHLinkTooltip)
                    editor.Drop(i + 1);
            }
            break;
        case rid::kHLinkTooltip:
            if (data.size() >= 10 && !MoveRangeAt(data, 2, shift))
                editor.Drop(i);
            break;
        case rid::kDv:
            if (!MoveValidation(data, shift, sheetOf)) {
                editor.Drop(i);
                ++removedValidations;
            }
            break;
        case rid::kCondFmt:
            if (!MoveConditionRanges(data, shift)) {
                editor.Drop(i);
                // The id is in the upper 15 bits of the field: a stored 7 means id 3. It is
                // remembered for the CFEX records of the third pass.
                removedConditions.push_back(static_cast<std::uint16_t>(LoadU16(data.data() + 2) >> 1));
                // The rules directly after a CONDFMT belong to it and cannot stay without it.
                for (std::size_t j = i + 1; j < work.size() && work[j].id == rid::kCf; ++j)
                    editor.Drop(j);
            }
            break;
        case rid::kCf:
            if (data.size() >= 6) {
                const std::size_t first = LoadU16(data.data() + 2);
                const std::size_t second = LoadU16(data.data() + 4);
                if (6 + first + second <= data.size()) {
                    // The two formulas end the record, behind formatting of varying length, so
                    // they are located from the back: in 60 bytes with sizes 5 and 3 they start at
                    // 52 and 57.
                    const std::size_t at = data.size() - first - second;
                    MoveTokensAt(data, at, first, shift, sheetOf);
                    MoveTokensAt(data, at + first, second, shift, sheetOf);
                }
            }
            break;
        case rid::kMsoDrawing: MoveDrawingAnchors(data, shift); break;
        default: break;
        }
    }
    // A separate pass, because the DVAL record comes before the validations it counts and its new
    // count is known only once they have been moved.
    for (std::size_t i = 0; i < work.size(); ++i) {
        std::string& data = work[i].data;
        if (editor.Nested(i) || editor.Dropped(i))
            continue;
        if (work[i].id == rid::kCfEx && data.size() >= 18) {
            // Extensions of Excel 2007 follow their conditional format.
            const std::uint16_t id = LoadU16(data.data() + 16);
            if (std::find(removedConditions.begin(), removedConditions.end(), id) != removedConditions.end() ||
                !MoveRangeAt(data, 4, shift))
                editor.Drop(i);
        } else if (work[i].id == rid::kDval && data.size() >= 18 && removedValidations > 0) {
            // The count is reduced but not below 0, even if the record counted fewer validations
            // than were removed: 3 less 2 gives 1, 1 less 2 gives 0.
            const std::uint32_t left = LoadU32(data.data() + 14) -
                                       std::min<std::uint32_t>(LoadU32(data.data() + 14),
                                                               static_cast<std::uint32_t>(removedValidations));
            StoreU32(data, 14, left);
            if (left == 0)
                editor.Drop(i);
        }
    }
    // Erasing ends the use of record positions, so it has to follow the last pass; only then does
    // the caller's list change.
    editor.Finish();
    records = std::move(work);
}

void RemoveAutoFilter(std::vector<RawRecord>& records, const std::string& sheetName)
{
    std::vector<RawRecord> work = records;
    SheetRecordEditor editor(work, sheetName);
    for (std::size_t i = 0; i < work.size(); ++i) {
        // Filters and buttons inside embedded substreams are not the sheet's own and stay.
        if (editor.Nested(i))
            continue;
        const std::uint16_t id = work[i].id;
        if (id == rid::kAutoFilterInfo || id == rid::kAutoFilter || id == rid::kFilterMode || id == rid::kAutoFilter12)
            editor.Drop(i);
        const std::string& d = work[i].data;
        // The object type is at offset 4 and the options at 8. Both must match, so that combo
        // boxes placed by the user survive.
        if (id == rid::kObj && !editor.Dropped(i) && d.size() >= 10 && LoadU16(d.data()) == 0x15 &&
            LoadU16(d.data() + 4) == kObjComboBox && (LoadU16(d.data() + 8) & kCmoAutoFilter) != 0)
            editor.RemoveShape(i, "the autofilter's drop-down button");
    }
    // Reached only when every button could be removed; a failure throws before this and the sheet
    // keeps its filter whole.
    editor.Finish();
    records = std::move(work);
}

}  // namespace platform::xls
