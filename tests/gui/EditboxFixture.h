#pragma once

#include <string>
#include <vector>

#include "gui/ComponentFixture.h"
#include "gui/KeyCodes.h"

// One input step reaching a focused edit box.
struct Keystroke {
    int32_t key;
    int32_t modifier;
    int32_t character;
};

// The steps that type the text, one character each.
inline std::vector<Keystroke> Typed(const std::string& text)
{
    std::vector<Keystroke> steps;
    for (char c : text)
        steps.push_back({0, 0, static_cast<unsigned char>(c)});
    return steps;
}

const Keystroke kShiftAlone = {0, KEY_LSHIFT, 0};
const Keystroke kBackspace = {KEY_BACK, 0, 8};

// A focused, set-up edit box 200 pixels wide (25 fixture characters).
class EditboxTest : public ComponentTest {
protected:
    IntrusivePtr<GUIComponent> MakeEditbox(const std::string& caption, int32_t maxChars = 20, float width = 200.0f)
    {
        IntrusivePtr<GUIComponent> box = Make(kComponentEditbox, width, 20);
        box->SetFontIndex(0);
        box->SetMaxChars(maxChars);
        box->SetCaption(caption);
        box->SetUpEditbox();
        box->SetFocus();
        return box;
    }

    void Press(const std::vector<Keystroke>& steps)
    {
        for (const Keystroke& s : steps) {
            // Keys come one per step with nothing between, as the input manager reports them.
            Step(300, 300, false, s.key, s.modifier, s.character);
            Step(300, 300, false, 0, 0, 0);
        }
    }
};
