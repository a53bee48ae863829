#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Delvemark::App {

// Play-script steps on the items, each acting through the calls the screens
// make and answering one JSON line:
//   inventory                      every stack, by its address
//   quickbar SLOT ITEM             moves a stack into quick-bar slot SLOT (1 the leftmost)
//   craft                          opens the reduced grid (the C key)
//   grid CELL ITEM | grid clear    puts a stack of the inventory into a cell
//   take                           takes the crafting output once
//   furnace [put input|fuel ITEM | take input|fuel|output | close]
//   chest [put SLOT ITEM | take SLOT | close]
// The furnace and chest steps act on the last one opened (by placing, that
// is using, at the block).
bool IsItemCommand(std::string_view verb);
// Why the words make no item step; none when they do.
std::optional<std::string> CheckItemCommand(const std::vector<std::string_view>& words);
// Runs it on the open world's items.
nlohmann::json RunItemCommand(const std::vector<std::string>& words, int line);
// Every stack of the inventories, the crafting grid, the current furnace
// and the open chest.
nlohmann::json AllStacks();
// The usage of every item step, for help texts.
std::string ItemCommandSummary();

}  // namespace Delvemark::App
