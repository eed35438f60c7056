#pragma once
// A tiny parameter folder for the mask's lists: three culture-mapping rows
// (Awaren and Keszthely share the Avar thesaurus, Slavs has its own), a main
// type repeated later in the typology, a sex table, both frequency blocks,
// ages, countries and two site lists. The field mapping is the demo's.

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "entry/mask/culture_change.h"

#include <filesystem>
#include <stdexcept>

namespace entry_testing {

class ListsFixture {
public:
    explicit ListsFixture(const std::string& project = "Awaren", bool load = true)
    {
        namespace fs = std::filesystem;
        fs::copy(KORVANE_LISTS_PARAMS, Params(), fs::copy_options::recursive);
        fs::copy_file(KORVANE_SAMPLE_DIR "/Params/KorvaneEntry.Fields_Mappings.CSV",
                      Params() + "/KorvaneEntry.Fields_Mappings.CSV");
        defs.settings.ParamsPath = Params();
        defs.settings.ProjectName = project;
        if (load && !entry::MaskFormCreate(defs))
            throw std::runtime_error("list parameter files not readable");
    }

    std::string Params() const { return dir_ / "Params"; }

    entry::MaskContext Context(bool searchMode = false)
    {
        entry::MaskContext ctx{defs, row, lists};
        ctx.fillingMask = filling;
        ctx.editMode = editMode;
        ctx.searchMode = searchMode;
        ctx.workbookRows = 7;
        return ctx;
    }

    std::string& Slot(int slot) { return defs.mask.Slot[static_cast<std::size_t>(slot)]; }
    std::string& Column(int column) { return row.Cell[static_cast<std::size_t>(column)]; }

    entry::EnterKorvaneDefs defs;
    entry::DATASET row;
    entry::MaskListState lists;
    bool filling = false;
    bool editMode = false;

private:
    testing_support::TempDir dir_;
};

using Entries = std::vector<std::string>;

}  // namespace entry_testing
