// The Temp pictures the input mask keeps by identity: the one it shows, which
// a Save stores, and those a picture operation passes over.

#include "entry/mask/mask_controller.h"

#include "entry/mask/mask_texts.h"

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
    if (!state_.ShownTempPicture || (state_.ShownTempPicture->path == path &&
                                     TempPictureAt(path) == state_.ShownTempPicture))
        return true;
    ForgetShownPicture();
    ClearPicture();
    view_.SetMaskChanged(false);
    ShowMaskError(EnglishMaskText("PictureReplaced") + path, GermanMaskText("PictureReplaced") + path);
    return false;
}

void MaskController::ForgetShownPicture()
{
    state_.ShownTempPicture.reset();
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
