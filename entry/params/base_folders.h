#pragma once
// The folders KorvaneEntry derives from its parameter folder (the setting
// ParamsPath): the base folder is the parameter folder's parent; below it
// "Params" holds the parameter files, "Images" the image tree, "Temp" the
// cut-out pictures waiting to be saved and "Help" the help files.

#include <string>

namespace entry {

struct BaseFolders {
    std::string BaseFolder;       // empty while the suite is not configured
    std::string ImagesFolder;     // BaseFolder + "/Images/"
    std::string TempFolder;       // BaseFolder + "/Temp"
    std::string HelpFile;         // BaseFolder + "/Help/KorvaneEntry.chm"
    std::string UpdateNotesFile;  // BaseFolder + "/Help/Updates.txt"
    std::string ParameterFiles;   // BaseFolder + "/Params/", where the parameter tables are read

    // False when no base folder could be derived: data entry must not start
    // then, or it would work at the file-system root.
    bool Configured() const { return !BaseFolder.empty(); }
};

// Derives the folders from the parameter folder. Trailing separators are
// dropped first; the base folder is then everything before the last "/" (a
// parameter folder without "/" is taken whole). An empty parameter folder, or
// one whose parent would be the file-system root, leaves every folder empty.
// A parameter folder with a "\" (a Windows path such as "D:\Data\Params"
// taken over with imported settings) would name a single folder that does not
// exist: it is refused with an error dialog naming it, and every folder stays
// empty.
BaseFolders SetBaseFolders(const std::string& paramsPath);

// Whether the parameter folder holds a "\", which SetBaseFolders refuses.
bool HasBackslash(const std::string& paramsPath);

}  // namespace entry
