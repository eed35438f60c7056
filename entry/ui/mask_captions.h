#pragma once
// The captions and hints of the input mask window ("TMask", by control
// name), English and German.

#include <string>
#include <string_view>

namespace entry {

// The caption of a control or label in the active interface language; ""
// when it has none. The label of a field ("Label.<control>") is the field's
// caption (FieldCaption).
std::string MaskCaption(std::string_view name);
// The hint of a control ("<name>.Hint"); "" when it has none.
std::string MaskHint(std::string_view name);

}  // namespace entry
