// The Temp pictures the input mask keeps by identity: the one it shows, which
// a Save stores, and those a picture operation passes over.

#include "entry/mask/mask_controller.h"

#include "entry/images/gif_completeness.h"
#include "entry/mask/mask_texts.h"
#include "entry/workbook/xls_form.h"

#include <algorithm>
#include <filesystem>

namespace entry {

namespace {

bool Contains(const std::vector<TempPicture>& pictures, const TempPicture& picture)
{
    return std::find(pictures.begin(), pictures.end(), picture) != pictures.end();
}

}  // namespace

std::string MaskController::PictureToStore()
{
    if (!state_.ShownTempPicture) {
        if (const std::vector<TempPicture> waiting = NewTempPictures(); !waiting.empty())
            ShowTempImage(waiting.front().path);
    }
    return state_.ShownTempPicture ? state_.ShownTempPicture->path : std::string();
}

bool MaskController::ShownPictureUnchanged(const std::string& path)
{
    if (!state_.ShownTempPicture)
        return true;
    const std::optional<FileStamp> stamp = StampOf(path);
    if (state_.ShownTempPicture->path == path && stamp &&
        SameContent(state_.ShownTempStamp, state_.ShownTempDigest, *stamp, path)) {
        state_.ShownTempStamp = *stamp;  // at most its status changed
        if (!state_.ShownTempPictureChanged)
            return true;
        // The screen shows the file as it is; the record was begun for
        // another. Once the user has been told, Save stores what is shown,
        // when the watcher shows it again.
        state_.ShownTempPictureChanged = false;
        view_.SetMaskChanged(false);
        ShowMaskError(EnglishMaskText("PictureChanged") + path, GermanMaskText("PictureChanged") + path);
        return false;
    }
    // Changed since the screen showed it: the watcher shows what is there. A
    // file being rewritten in place is named as such.
    const bool beingRewritten = stamp && stamp->device == state_.ShownTempStamp.device &&
                                stamp->inode == state_.ShownTempStamp.inode && !IsCompleteGifFile(path);
    ForgetShownPicture();
    ClearPicture();
    view_.SetMaskChanged(false);
    if (beingRewritten)
        ShowMaskError(EnglishMaskText("StillWritten"), GermanMaskText("StillWritten"));
    else
        ShowMaskError(EnglishMaskText("PictureReplaced") + path, GermanMaskText("PictureReplaced") + path);
    return false;
}

void MaskController::ForgetShownPicture()
{
    state_.ShownTempPicture.reset();
    state_.ShownTempStamp = {};
    state_.ShownTempDigest.reset();
    state_.ShownTempPictureChanged = false;
    watcher_->Keep(std::nullopt);
}

std::vector<TempPicture> MaskController::NewTempPictures() const
{
    std::vector<TempPicture> pictures;
    for (auto& picture : ListTempPictures(defs_.folders.TempFolder, creationTime_)) {
        if (!Contains(state_.PassedOver, picture))
            pictures.push_back(std::move(picture));
    }
    return pictures;
}

std::vector<std::string> MaskController::OperationPictures() const
{
    std::vector<std::string> names;
    for (const auto& picture : NewTempPictures())
        names.push_back(std::filesystem::path(picture.path).filename().string());
    return names;
}

void MaskController::OperationPictureSaved()
{
    if (!state_.ReplaceChosen) {
        for (const auto& picture : NewTempPictures()) {
            if (Contains(state_.MadePictures, picture)) {
                ShowOperationStatus();
                return;
            }
        }
    }
    const char* ended = state_.DivideChosen ? "DivideEnded" : state_.InsertChosen ? "InsertEnded" : "ReplaceEnded";
    state_.DivideChosen = false;
    state_.InsertChosen = false;
    state_.ReplaceChosen = false;
    ResetTempPictures();
    // The next Save appends a new record: it is prepared as after a Save in
    // input mode, from the sheet's last row, not from the row the operation
    // worked on (nor from the last row of an order sorted before it).
    if (form_.WorkbookRows > 0 && form_.WorksheetToRow(form_.WorkbookRows, form_.CurrentRow))
        PrepareNextFigure();
    else
        ShowNextRecord();
    view_.ShowOperationStatus(MaskSaveText(ended));
}

void MaskController::ShowOperationStatus()
{
    const char* id = state_.DivideChosen ? "DivideActive" : state_.InsertChosen ? "InsertActive" : "ReplaceActive";
    view_.ShowOperationStatus(MaskSaveText(id) + std::to_string(state_.InsertionRow));
}

void MaskController::ReportSeveralPictures(const std::vector<std::string>& names)
{
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    ShowMaskError(EnglishMaskText("SeveralCut") + list, GermanMaskText("SeveralCut") + list);
}

void MaskController::PassOver(std::vector<TempPicture> pictures)
{
    state_.PassedOver = pictures;
    watcher_->PassOver(std::move(pictures));
}

void MaskController::ResetTempPictures()
{
    ForgetShownPicture();
    PassOver({});
    state_.PictureOperationStarted = false;
    state_.MadePictures.clear();
}

}  // namespace entry
