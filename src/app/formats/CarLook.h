// How a truck looks: its build (the shape of its cab), its colours, the picture on its side, its
// tyres' tread and a few extras. A car file may describe it in a "look" object, every field of
// which is optional; whatever it leaves out comes from the car's number (and from the colours
// the file gives its body, wheels and driver), so every car looks like no other.
#pragma once

#include <string>

#include "platform/render/Color.h"

namespace gpr {

enum class TruckStyle { Pickup, Buggy, Jeep, Van, Muscle, Rally };
enum class TruckDecal { None, Stripes, Flames, Number, Checker, Stars };
enum class TruckTread { Blocks, Chevron, Paddles };

struct CarLook {
    TruckStyle style = TruckStyle::Pickup;
    Color paint = Color::white();   // the body
    Color trim = Color::white();    // stripes, cab frame, bed rails
    Color accent = Color::white();  // the decal's second colour, the helmet's stripe
    Color glass{0.55f, 0.75f, 0.85f, 1.0f};
    Color rim{0.8f, 0.8f, 0.78f, 1.0f};
    Color tyre{0.12f, 0.12f, 0.13f, 1.0f};
    Color helmet = Color::white();
    Color suit = Color::white();
    TruckDecal decal = TruckDecal::Stripes;
    int number = 1;  // painted on the door with the Number decal, 0 … 99
    TruckTread tread = TruckTread::Blocks;
    bool roofLights = false;
    bool stacks = false;  // exhaust stacks behind the cab
};

// The look a car gets from its number and the colours its file gives its body (paint, trim),
// wheels (tyre) and driver (suit) when its file names no look of its own.
CarLook DerivedLook(int carID, const Color& body, const Color& trim, const Color& wheels,
                    const Color& driver);

// Names used in car files: "pickup", "buggy", "jeep", "van", "muscle", "rally"; "none",
// "stripes", "flames", "number", "checker", "stars"; "blocks", "chevron", "paddles". An
// unknown name gives false.
bool StyleNamed(const std::string& name, TruckStyle& out);
bool DecalNamed(const std::string& name, TruckDecal& out);
bool TreadNamed(const std::string& name, TruckTread& out);

}  // namespace gpr
