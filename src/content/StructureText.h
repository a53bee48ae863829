#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "generation/StructureNames.h"
#include "generation/StructureTemplate.h"

namespace Delvemark::StructureBuilding {

// A building described as text, the way its author sees it:
//
//   # comment lines start with '#'
//   structure WeirdHut          the kind, which names the template resource
//   floor 7                     F: width of the template in x and z
//   key S StoneBrick            one character for a block kind...
//   key d WoodenDoor Front      ...with a facing (Right, Left, Front or Back)
//   layer 0                     layers from the bottom, numbered 0, 1, 2, ...
//   SSSSSSS                     F rows of F characters; a row runs along x,
//   S.....S                     the first row is z = 0; '.' and ' ' write
//   ...                         nothing (the ground or air stays)
//
// Each layer holds exactly F rows. The template's centre column (F / 2, F / 2)
// lands on the point where the decorator places it.
struct CompiledStructure {
    Structures kind = Structures::None;
    StructureTemplate structure;
};

// The template in the binary format's runs, or nothing with "line N: ..." in `failure`.
std::optional<CompiledStructure> CompileStructureText(std::string_view text,
                                                      const TemplateLayout& layout,
                                                      std::string& failure);

}  // namespace Delvemark::StructureBuilding
