/*
 * Turns the parameter folder's path into the set of folders the program works in, purely by
 * cutting and joining text; the disk is not consulted. A path with a backslash ends in an error
 * dialog and an all-empty result, which Configured() reports as false.
 */
#include "entry/params/base_folders.h"

#include "entry/params/bilingual_message.h"

namespace entry {

bool HasBackslash(const std::string& paramsPath) { return paramsPath.find('\\') != std::string::npos; }

BaseFolders SetBaseFolders(const std::string& paramsPath)
{
    if (HasBackslash(paramsPath)) {
        ShowBilingualError("The parameter folder \"" + paramsPath +
                               "\" contains a \"\\\". Folders are separated by \"/\" on this system: "
                               "choose the parameter folder again.",
                           "Der Parameterordner \"" + paramsPath +
                               "\" enthält ein \"\\\". Ordner werden auf diesem System durch \"/\" getrennt: "
                               "bitte den Parameterordner neu wählen.");
        return {};
    }

    std::string params = paramsPath;
    // Without this, "/data/Params/" would be cut at its final separator and give "/data/Params" as
    // base folder instead of "/data".
    while (!params.empty() && params.back() == '/')
        params.pop_back();

    BaseFolders folders;
    const auto last = params.rfind('/');
    folders.BaseFolder = last == std::string::npos ? params : params.substr(0, last);
    // What is left after the last separator may end in separators too ("/data//Params").
    while (!folders.BaseFolder.empty() && folders.BaseFolder.back() == '/')
        folders.BaseFolder.pop_back();
    // "/Params" has its last "/" at position 0, so nothing is left; going on would build
    // "/Images/" at the root.
    if (folders.BaseFolder.empty())
        return folders;

    folders.ImagesFolder = folders.BaseFolder + "/Images/";
    folders.TempFolder = folders.BaseFolder + "/Temp";
    folders.HelpFile = folders.BaseFolder + "/Help/KorvaneEntry.chm";
    folders.UpdateNotesFile = folders.BaseFolder + "/Help/Updates.txt";
    folders.ParameterFiles = folders.BaseFolder + "/Params/";
    return folders;
}

}  // namespace entry
