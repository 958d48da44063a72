#pragma once

#include <string>
#include <vector>

#include "gui/ScreenCheck.h"

class Screen;

// A component a player needs on a canned screen: named in its layout (no
// "#" in its path), shown, and a button, an edit box, a holder of a caption
// or a picture. What it must keep: being shown, at least its box's size and
// its picture's, and a caption where it had one.
struct NeededComponent {
    std::string screen; // the canned entry's name
    std::string path;
    int width = 0; // of its box
    int height = 0;
    int pictureWidth = 0; // of its picture as drawn; 0 without one
    int pictureHeight = 0;
    bool caption = false;
};

// The needed components the screen shows now, for the entry of that name.
std::vector<NeededComponent> ShownNeededComponents(const std::string& entry, const Screen& screen);

// One line a component: "entry path 120x24 picture 128x32 caption".
std::string WriteNeededComponents(const std::vector<NeededComponent>& components);
std::vector<NeededComponent> ReadNeededComponents(const std::string& text);

// The recorded components of the entry that the screen lost: gone or hidden,
// smaller, or without their caption.
std::vector<ScreenFinding> CheckNeededComponents(const std::vector<NeededComponent>& recorded,
                                                 const std::string& entry, const Screen& screen);
