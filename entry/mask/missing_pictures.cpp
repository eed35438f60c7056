/*
 * Remembers for each row whether its picture was found, with a running count of rows not known to
 * be present and the next row to check.
 */
#include "entry/mask/missing_pictures.h"

namespace entry {

void MissingPictures::Forget(std::uint32_t rows)
{
    // Rows count from 1, so index 0 is spare and the last row is still a valid index.
    states_.assign(std::size_t{rows} + 1, Unknown);
    rows_ = rows;
    next_ = 1;
    notPresent_ = rows;
}

void MissingPictures::CheckAgain()
{
    next_ = 1;
}

void MissingPictures::Found(std::uint32_t row, bool missing)
{
    if (row == 0 || row > rows_)
        return;
    State& state = states_[row];
    const State now = missing ? Missing : Present;
    // Only a step into or out of Present moves the count: with 3 rows just forgotten, Found(1,
    // false) makes it 2, and Found(1, true) makes it 3 again.
    if (state == Present && now != Present)
        ++notPresent_;
    else if (state != Present && now == Present)
        --notPresent_;
    state = now;
    if (row == next_)
        ++next_;
}

bool MissingPictures::MayBeMissing(std::uint32_t row) const
{
    return row >= 1 && (row > rows_ || states_[row] != Present);
}

}  // namespace entry
