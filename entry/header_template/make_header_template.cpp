// Writes the header template for the field mapping of a parameter folder:
//   korvane_header_template <parameter folder> <output file>
// The build runs it on the demo base folder; an installation can run it on
// its own parameter folder.

#include "core/errors.h"
#include "entry/header_template/header_template.h"
#include "entry/params/field_mapping.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvane_header_template <parameter folder> <output file>\n";
        return 2;
    }
    entry::FieldMapping mapping;
    if (!entry::ReadFieldMapping(std::string(argv[1]) + "/", mapping))
        return 1;  // the reader has reported why
    try {
        entry::BuildHeaderTemplate(mapping).Write(argv[2]);
    } catch (const core::KorvaneError& error) {
        std::cerr << "korvane_header_template: " << argv[2] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
