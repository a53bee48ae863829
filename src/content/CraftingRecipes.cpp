#include "content/CraftingRecipes.h"

namespace Delvemark::Content {

namespace {

// Wooden steps are the game's planks: a log is cut into them, and benches,
// chests, sticks and doors are made of them. Recipes that fit the reduced
// grid keep to its four cells (the lower right of the grid), since a pattern
// is matched where it stands.
constexpr std::string_view recipeText = R"(# Wood
make Block WoodenSteps x4
...
.w.
...
w = Block OakWood

make Block WoodenSteps x4
...
.w.
...
w = Block YewWood

make Block WoodenSteps x4
...
.w.
...
w = Block LogSpruce

make OakStick x4
...
.p.
.p.
p = Block WoodenSteps

make Block CraftingBench
...
.pp
.pp
p = Block WoodenSteps

make Block Torch x4
...
.c.
.k.
c = Coal
k = OakStick

make Block WoodenLadder x3
k.k
kkk
k.k
k = OakStick

make Block FencePost x3
...
kpk
kpk
k = OakStick
p = Block WoodenSteps

make Block WoodenDoor
pp.
pp.
pp.
p = Block WoodenSteps

make Block OakChest
ppp
p.p
ppp
p = Block WoodenSteps

# Stone
make Block StoneTiles x4
...
.ss
.ss
s = Block Stone

make Block StoneBrick x4
...
.tt
.tt
t = Block StoneTiles

make Block Furnace
sss
s.s
sss
s = Block Stone

make Block StoneChest
ttt
t.t
ttt
t = Block StoneTiles

make Block StoneSlab x6
...
...
sss
s = Block Stone

make Block StoneSteps x4
s..
ss.
sss
s = Block Stone

make Block StoneDoor
ss.
ss.
ss.
s = Block Stone

# Stone tools
make StonePickaxe
sss
.k.
.k.
s = Block Stone
k = OakStick

make StoneAxe
ss.
sk.
.k.
s = Block Stone
k = OakStick

make StoneSpade
.s.
.k.
.k.
s = Block Stone
k = OakStick

make StoneSword
.s.
.s.
.k.
s = Block Stone
k = OakStick

make StoneHoe
ss.
.k.
.k.
s = Block Stone
k = OakStick

# Iron tools
make IronPickaxe
iii
.k.
.k.
i = IronBar
k = OakStick

make IronAxe
ii.
ik.
.k.
i = IronBar
k = OakStick

make IronSpade
.i.
.k.
.k.
i = IronBar
k = OakStick

make IronSword
.i.
.i.
.k.
i = IronBar
k = OakStick

make IronHoe
ii.
.k.
.k.
i = IronBar
k = OakStick

make Bucket
...
i.i
.i.
i = IronBar

make Sheers
...
..i
.i.
i = IronBar

make Block Rails x16
i.i
iki
i.i
i = IronBar
k = OakStick

make CaptureOrb
.g.
gig
.g.
g = GoldBar
i = IronBar

# Food
make Hamburger
.w.
.m.
.w.
w = Wheat
m = Steak
)";

}  // namespace

std::string_view CraftingRecipeText() {
    return recipeText;
}

void LoadCraftingRecipes(CraftingDatabase& database) {
    database.recipies.clear();
    database.LoadRecipes(recipeText, "recipes");
}

}  // namespace Delvemark::Content
