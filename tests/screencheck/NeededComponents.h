#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/ScreenCheck.h"

class Screen;

// A component a player needs on a canned screen: the screen's root, or one
// named in its layout (no "#" in its path), shown, and a button, an edit
// box, a holder of a caption or a picture. What it must keep: being shown, its box's size and its
// picture's, a caption where it had one, and what it draws (Draws).
struct NeededComponent {
    std::string screen; // the canned entry's name
    std::string language;
    std::string path;
    int width = 0; // of its box
    int height = 0;
    int pictureWidth = 0; // of its picture as drawn; 0 without one
    int pictureHeight = 0;
    bool caption = false;
    // What it draws, each a name and its value in the order written: where
    // its picture stands, its texture and cell, flip, colour, its place in
    // the screen's draw order, a digest of the pictures hung on it (a
    // figure's layers, a list's rows), its caption's font, letter size,
    // glyphs and icons, the looks its button states put in place, and last
    // the text it shows.
    std::vector<std::pair<std::string, std::string>> draws;
};

// The needed components the screen shows now, for the entry of that name
// in the language; every shown component with all (what a record is
// compared with: a needed one may have lost what made it needed).
std::vector<NeededComponent> ShownNeededComponents(const std::string& entry, const std::string& language,
                                                   const Screen& screen, bool all = false);

// The pointer's hint as one record of the path "pointer": a digest of its
// pictures and letters, and its text.
NeededComponent PointerComponent(const std::string& entry, const std::string& language);

// Puts each needed button of the screen in its enabled, hover, pressed and
// disabled looks in turn (its own actions for "onenable", "mousein",
// "mouseleftpressed" and "ondisable") and adds what each look draws to the
// button's record. The screen is left in those looks: this comes after
// everything else measured on it. A look whose picture shows nothing, and a
// disabled look drawn as the enabled one (the button's at rest when it has
// no enabled action), are findings.
std::vector<ScreenFinding> PlayButtonStates(const Screen& screen, std::vector<NeededComponent>& shown);

// One line a component: "entry language path 120x24 picture 128x32 caption
// at=-60,-12 texture=... text="Exit"".
std::string WriteNeededComponents(const std::vector<NeededComponent>& components);
std::vector<NeededComponent> ReadNeededComponents(const std::string& text);

// The recorded components of the entry and language that the screen lost
// (gone or hidden, resized, without their caption) or that draw otherwise
// than recorded, each difference named. shown is what the screen shows
// (ShownNeededComponents with all, its states played).
std::vector<ScreenFinding> CompareNeededComponents(const std::vector<NeededComponent>& recorded,
                                                   const std::string& entry, const std::string& language,
                                                   const std::vector<NeededComponent>& shown);

// The same for a screen as it stands, its button states not played.
std::vector<ScreenFinding> CheckNeededComponents(const std::vector<NeededComponent>& recorded,
                                                 const std::string& entry, const std::string& language,
                                                 const Screen& screen);
