// The Temp pictures the input mask keeps by identity: the one it shows, which
// a Save stores, and those a picture operation passes over.

#include "entry/mask/mask_controller.h"

#include "entry/mask/mask_texts.h"

#include <algorithm>
#include <filesystem>

namespace entry {

std::string MaskController::PictureToStore()
{
    if (state_.ShownTempPicture)
        return state_.ShownTempPicture->path;
    for (const auto& picture : ListTempPictures(defs_.folders.TempFolder, creationTime_)) {
        if (std::find(state_.PassedOver.begin(), state_.PassedOver.end(), picture) == state_.PassedOver.end()) {
            ShowTempImage(picture.path);
            return picture.path;
        }
    }
    return {};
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
    watcher_->Keep("");
}

std::vector<std::string> MaskController::OperationPictures() const
{
    std::vector<std::string> names;
    for (const auto& picture : ListTempPictures(defs_.folders.TempFolder, creationTime_)) {
        if (std::find(state_.PassedOver.begin(), state_.PassedOver.end(), picture) == state_.PassedOver.end())
            names.push_back(std::filesystem::path(picture.path).filename().string());
    }
    return names;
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
}

}  // namespace entry
