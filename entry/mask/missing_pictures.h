#pragma once
// What edit mode knows of the rows whose picture is missing: the error
// buttons of the administrator are enabled by it, so that a move does not
// look up the picture of every row.
//
// Each sheet row is unknown, found with its picture or found without it.
// The rows are checked one after the other from row 1 (a check that goes on
// while the window has nothing else to do); a check started again keeps what
// was found until each row is looked at anew. When the rows change (a row
// written, inserted or deleted), everything is forgotten: a row's number
// may now name another row.

#include <cstdint>
#include <vector>

namespace entry {

class MissingPictures {
public:
    // Rows 1..rows, each unknown; the check starts at row 1.
    void Forget(std::uint32_t rows);
    // Every row to be checked again from row 1, what was found kept until
    // then (pictures may have come or gone in another program).
    void CheckAgain();

    // The number of rows known of.
    std::uint32_t Rows() const { return rows_; }
    // The next row to check; 0 when every row was checked since the last
    // Forget or CheckAgain.
    std::uint32_t NextToCheck() const { return next_ <= rows_ ? next_ : 0; }

    // The picture of sheet row `row` was looked at: missing or there. The
    // check goes on after it when it was the next to check. A row beyond
    // Rows() is ignored.
    void Found(std::uint32_t row, bool missing);

    // Whether the row's picture may be missing: found missing, or not looked
    // at since the last Forget (a row beyond Rows() too).
    bool MayBeMissing(std::uint32_t row) const;
    // Whether every row was found with its picture.
    bool AllPresent() const { return notPresent_ == 0; }

private:
    enum State : std::uint8_t { Unknown, Present, Missing };
    std::vector<State> states_{Unknown};  // by sheet row; entry 0 unused
    std::uint32_t rows_ = 0;
    std::uint32_t next_ = 1;
    std::uint32_t notPresent_ = 0;  // rows unknown or missing
};

}  // namespace entry
