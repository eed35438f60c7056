#pragma once
// The surplus-image check of the administration tools: every GIF below one
// co-worker's batch folder of the image tree for which no row of the first
// sheet expects that path is reported as a row of the third sheet. The
// workbook is not saved; the report reaches the file with the next save.

#include "entry/params/enter_korvane_defs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace entry {

class TXLSForm;

// The German-only notice shown when the check starts.
inline constexpr const char* SurplusCheckNotice = "Suche nach überschüssigen Bildern bei den Komplexen";
// The picture-error column (PictureErrorColumn) of a report row.
inline constexpr const char* SurplusMark = "Error n.f.";

// The status label while the walk is in a find-unit folder.
inline constexpr const char* SurplusStatusLabel = "ImagePath: ";

struct SurplusCheckHooks {
    // A file's modification time (seconds since 1970) as date and time texts
    // in the user's short date and long time format; RowDateAndTime when
    // not set.
    std::function<std::pair<std::string, std::string>(std::int64_t seconds)> dateAndTime;
    // The mask's status line at each folder of level 6: the label
    // "ImagePath: " and the folders of levels 1 to 6 (batch first), each
    // followed by "/".
    std::function<void(const std::string& label, const std::string& folders)> status;
};

// The date and time of the suite's rows (dd.mm.yyyy, hh:mm:ss), local time.
std::pair<std::string, std::string> RowDateAndTime(std::int64_t seconds);

// Walks images folder + coWorker + "/" + batch (eight folder levels at most,
// no hidden folders, no symbolic links) and reports each GIF no row expects
// (paths compared normalised), below the third sheet's last used row (the
// sheet is added when missing).
// The current row and the rows read back are left alone. A co-worker or
// batch that is not a single folder name below the images folder is refused
// with a message. Answers the number of rows reported, -1 when refused.
int SurplusImageCheck(EnterKorvaneDefs& defs, TXLSForm& form, const std::string& coWorker, const std::string& batch,
                      const SurplusCheckHooks& hooks = {});

}  // namespace entry
