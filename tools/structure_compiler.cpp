// Compiles the text description of a building (src/content/structures/*.txt)
// into the binary template the game reads:
//
//   structure_compiler [--width W] [--height H] INPUT.txt OUTPUT.bytes
//
// W is the width of the chunk the template's runs index (default 16) and H the
// most layers a template may have (default 32). The output file must be named
// after the kind the text describes, because the game finds templates by kind.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/StructureText.h"
#include "engine/FileSystem.h"

using namespace Delvemark::StructureBuilding;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: structure_compiler [--width W] [--height H] INPUT.txt OUTPUT.bytes\n");
    return 2;
}

bool ReadNumber(std::string_view text, int32_t& value) {
    try {
        size_t used = 0;
        value = std::stoi(std::string(text), &used);
        return used == text.size() && value > 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    TemplateLayout layout;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        const std::string_view argument = argv[i];
        if ((argument == "--width" || argument == "--height") && i + 1 < argc) {
            int32_t& target = argument == "--width" ? layout.width : layout.height;
            if (!ReadNumber(argv[++i], target)) {
                return Usage();
            }
        } else {
            files.emplace_back(argument);
        }
    }
    if (files.size() != 2) {
        return Usage();
    }
    const std::filesystem::path input = files[0];
    const std::filesystem::path output = files[1];

    const std::optional<std::string> text = Engine::FileSystem::ReadText(input);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read the file\n", input.string().c_str());
        return 1;
    }
    std::string failure;
    const std::optional<CompiledStructure> compiled = CompileStructureText(*text, layout, failure);
    if (!compiled) {
        std::fprintf(stderr, "%s: %s\n", input.string().c_str(), failure.c_str());
        return 1;
    }
    if (output.stem().string() != StructureName(compiled->kind)) {
        std::fprintf(stderr, "%s: describes %s, but the output is named %s\n",
                     input.string().c_str(), StructureName(compiled->kind),
                     output.filename().string().c_str());
        return 1;
    }
    // Read the result back as the game would, so a template the game would
    // reject never reaches the resources.
    const std::vector<uint8_t> bytes = StructureTemplateFormat::Write(compiled->structure);
    if (!StructureTemplateFormat::Read(bytes, layout, failure)) {
        std::fprintf(stderr, "%s: the compiled template does not read back: %s\n",
                     input.string().c_str(), failure.c_str());
        return 1;
    }
    if (!Engine::FileSystem::EnsureDirectory(output.parent_path()) ||
        !Engine::FileSystem::WriteFileAtomically(output, bytes)) {
        std::fprintf(stderr, "%s: cannot write the template\n", output.string().c_str());
        return 1;
    }
    return 0;
}
