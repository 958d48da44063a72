#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The steps of a script that plays the client through its input, one a
// line; a line whose first visible character is '#' is a comment:
//
//     screen NAME [SECONDS]   the top screen is NAME within the time, and
//                             a whole frame has passed with none of its
//                             pictures playing
//     click PATH [SECONDS]    a left click on the top screen's component
//                             ("name" or "parent/child"; "@2" is the second
//                             child, named or not: a list's cell), once it
//                             is there, enabled and takes the pointer, and
//                             still so when the button goes down
//     click-end PATH [SECONDS]  the same, a few pixels inside the
//                             component's right edge (past an edit box's
//                             text)
//     jump PATH [SECONDS]     the same, the pointer's move and the button
//                             going down in one input step (as a tablet or
//                             a remote desktop sends them)
//     type TEXT               the text, one character a frame
//     key NAME                a stroke of the key ("RETURN", "ESCAPE", "1")
//     wait MS                 frames for that long
//     cell X Y                a left click on the battle map's cell; "cell
//                             +2 -1" is a cell beside the selected unit's
//     unit ID                 a left click on the cell of the unit
//     hint ID                 the pointer over the unit's cell until the
//                             battle hangs the unit's hint on it; the log
//                             gets the hint's text and health line
//     point X Y               the pointer over the battle map's cell, left
//                             there; offsets as for cell
//     look PATH [SECONDS]     the pointer over the top screen's component
//                             until a hint shows there; the log gets the
//                             hint's text, its lines apart by " | "
//     drawn                   the log gets what the last frame drew: its
//                             draw calls and quads, and the captions of
//                             the top screen that are drawn
//     until-turn [SECONDS]    the battle's turn is the own player's
//     shot NAME PATH          a picture of the window, NAME.png in the
//                             pictures folder (TALVIK_SCREENSHOTS), once
//                             the top screen shows the component; the log
//                             gets the component's box in the picture
//     seed N                  team creation's random looks and names draw
//                             from the seed N (0 to 4294967295) from now on
//     clock HH:MM:SS          the chat's time stamps show that time from
//                             now on
//     game-step MS            the game clock (the battle's camera and
//                             pictures) moves MS milliseconds (1 to 1000)
//                             on each step of the game client (about every
//                             10 ms) from now on, however long the frames
//                             take; "game-step 0" gives it back to the
//                             real clock. Waits and time-outs keep real
//                             time.
//     quit                    the program ends
// The time a step waits for its screen, component or turn when its line
// names none.
const int64_t kAutopilotDefaultWaitMs = 30000;
// The first value of a click step: where and how the pointer comes.
const int64_t kClickAtEnd = 1;
const int64_t kClickWithJump = 2;

enum class AutopilotAction {
    Screen, Click, Type, Key, Wait, Cell, Unit, Hint, Point, Look, Drawn, UntilTurn, Shot, Seed, Clock, GameStep, Quit
};

struct AutopilotStep {
    AutopilotAction action = AutopilotAction::Wait;
    std::string text;            // the screen's name, the path or the text
    std::string picture;         // a shot's file name, without its ".png"
    // How long the step waits, or may wait for its screen, component, turn
    // or a battle ready for the click.
    int64_t waitMs = kAutopilotDefaultWaitMs;
    int64_t first = 0;           // a virtual key, a cell's x (or offset), a unit's id, a click's kind,
                                 // a seed, a time of day in seconds, a game step's milliseconds
    int64_t second = 0;          // a cell's y (or offset)
    bool relative = false;       // the cell is an offset from the selected unit's
    int32_t line = 0;            // counted from 1
    std::string source;          // the line without its outer blanks, for the log
};

// What one line says: a step, nothing (blank or comment), or why it is bad.
struct AutopilotLine {
    bool bad = false;
    bool empty = false;
    AutopilotStep step;
    std::string why;
};

// Lines longer than this are refused rather than read.
const size_t kAutopilotMaxLine = 1000;

AutopilotLine ParseAutopilotLine(const std::string& line);

// Whether a path's part is "@N", a child's place counted from 1, and which.
bool ReadChildPlace(const std::string& part, int32_t& place);

// Every step of the text; false at the first bad line, with its number and why.
bool ParseAutopilotScript(const std::string& text, std::vector<AutopilotStep>& steps, int32_t& badLine,
                          std::string& why);
