#pragma once

namespace BrennixFramework {

// Single-precision sine and cosine for world generation (the carvers' walks
// and radii, the ore veins). C libraries' sinf and cosf may differ in their
// last bit from one library to another, and a tunnel or vein wall that lies
// within a rounding of a cell moves with it: moving every result by one step
// moved 2 to 14 cells in 2304 chunks of each seed tried, mostly of ore veins,
// once a cave wall. These use plain double arithmetic and no library call,
// so a seed makes the same world on every machine. Each result is the float
// nearest the true value (the argument reduced exactly, the double result
// far more precise than a float); glibc's sinf and cosf round about one in a
// hundred of the angles generation uses the other way, by one step, which
// changed no cell in those chunks. Infinite and NaN arguments give NaN.
class GenerationTrig {
public:
    static float Sin(float x);
    static float Cos(float x);
};

}  // namespace BrennixFramework
