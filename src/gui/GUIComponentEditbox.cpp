// The editing half of GUIComponent: caret, selection, keys, clipboard,
// history and horizontal scrolling of edit boxes.
#include <algorithm>
#include <cstring>

#include "core/Core.h"
#include "core/TextUtil.h"
#include "gui/Font.h"
#include "gui/GUIComponent.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"

namespace {

const char kWordSeparators[] = " ,.:;-";

// The '\0' test is needed because strchr also finds the terminator of the separator list, so
// without it a zero byte would count as a separator.
bool IsSeparator(char c)
{
    return c != '\0' && std::strchr(kWordSeparators, c) != nullptr;
}

// Only the low byte counts. Codes 128 to 255 turn negative as int8_t and pass, so accented letters
// of a one-byte character set can be typed: 233 becomes -23 and is accepted, while 8 (backspace)
// is refused.
bool IsPrintable(int32_t character)
{
    const int8_t c = int8_t(character);
    return character != 0 && (c >= 32 || c < 0);
}

} // namespace

// May give null, so callers test the result before they measure text with it.
IntrusivePtr<Font> GUIComponent::EditFont() const
{
    return LanguageManager::Instance()->GetFontOrFirst(m_fontIndex);
}

// The caret node is null until SetUpEditbox has run, so a method that passes this test may use the
// caret and selection nodes without checking them.
bool GUIComponent::IsActiveEditbox() const
{
    return IsEditbox() && m_caretNode != nullptr && m_focused && IsVisible() && IsEnabled();
}

// Must run before anything uses the caret or selection node. The caret starts hidden after the
// last character, and the selection node stays unattached until LayoutSelection first has
// something to show.
void GUIComponent::SetUpEditbox()
{
    m_caretNode = new SceneNode();
    IntrusivePtr<Font> font = EditFont();
    const float width = font != nullptr ? font->MeasureText("n").x * m_captionScale : 0.0f;
    // The caret is a flat bar as wide as a scaled "n", not an upright line; captions scaled below
    // 1 get a thicker one.
    m_caretNode->SetQuad(QuadGeometry(width, m_captionScale < 1.0f ? 2.0f : 1.0f, -1.0f, -1.0f));
    m_caretIndex = int32_t(m_caption.size());
    m_caretNode->SetVisible(false, true, true);
    m_selectionNode = new SceneNode();
    if (m_width <= 0)
        m_width = 200;
    m_inputHistory = new InputHistory();
}

// Does nothing in an inactive box. The limit is the length of m_caption, so code that lengthens
// the text must store it there first, or the caret stops at the old end. Callers pass 10000 or
// -10000 to reach either end.
void GUIComponent::MoveCursor(int32_t delta)
{
    if (!IsActiveEditbox())
        return;
    // The caret stays within the text: at most just after its last character.
    m_caretIndex = std::max(0, std::min(m_caretIndex + delta, int32_t(m_caption.size())));
}

// Orders the two ends, since a selection may be dragged leftwards: anchor 5 and end 2 give 2 and
// 5. An unset end is -1 and comes out as low, so callers must rule that out before using it as an
// index.
void GUIComponent::GetSelection(int32_t& low, int32_t& high) const
{
    low = std::min(m_selectionAnchor, m_selectionEnd);
    high = std::max(m_selectionAnchor, m_selectionEnd);
}

bool GUIComponent::HasSelection() const
{
    return m_selectionAnchor >= 0 && m_selectionEnd >= 0 && m_selectionAnchor != m_selectionEnd;
}

void GUIComponent::SetMasked(bool masked)
{
    m_masked = masked;
    SetCaption(m_caption);
}

// A masked text has one star per stored byte, so caret, selection and scroll indices fit both the
// real and the shown text.
std::string GUIComponent::GetShownCaption() const
{
    return m_masked ? std::string(m_caption.size(), '*') : m_caption;
}

int32_t GUIComponent::VisibleCount(const Font& font) const
{
    const std::string text = GetShownCaption();
    const int32_t length = int32_t(text.size());
    int32_t count = 0;
    std::string shown;
    // The width is tested before a character is added, so the one crossing the right edge is still
    // counted. With characters 10 wide and a box of 45, the widths 0 to 40 pass and the count ends
    // at 5.
    while (font.GetTextWidth(shown) * m_captionScale < float(m_width) && m_scrollOffset + count < length) {
        ++count;
        shown = text.substr(size_t(m_scrollOffset), size_t(count));
    }
    return count;
}

// Needs both the caption node and the caret node to exist. The caret hangs below the caption node,
// so its position is relative to the start of the shown text.
void GUIComponent::PlaceCaret(const Font& font)
{
    m_caretNode->SetLayer(m_captionNode->GetLayer(), true);
    m_captionNode->AddChild(m_caretNode);
    m_caretNode->SetVisible(m_focused && IsEnabled() && IsVisible(), true, true);
    if (!m_focused)
        return;
    float x = 0.0f;
    // A caret at or left of the scroll offset is drawn at 0; the test also keeps the substring
    // length from going negative.
    if (m_caretIndex > m_scrollOffset)
        x = font.GetTextWidth(
                GetShownCaption().substr(size_t(m_scrollOffset), size_t(m_caretIndex - m_scrollOffset))) *
            m_captionScale;
    m_caretNode->SetPositionXYZ(x, font.GetLineHeight(), -10.1f);
}

void GUIComponent::LayoutSelection()
{
    if (!IsActiveEditbox() || m_caption.empty() || m_selectionAnchor < 0 || m_selectionEnd < 0 ||
        m_captionNode == nullptr)
        return;
    IntrusivePtr<Font> font = EditFont();
    if (font == nullptr)
        return;
    int32_t low = 0;
    int32_t high = 0;
    GetSelection(low, high);
    // Clips the selection to the shown characters. With offset 5, a selection from 1 to 3 becomes
    // low 5 and high 3, so nothing of it is in view and the method returns.
    low = std::max(low, m_scrollOffset);
    high = std::min({high, m_scrollOffset + VisibleCount(*font), int32_t(m_caption.size())});
    if (low > high)
        return;
    const std::string text = GetShownCaption();
    auto widthOf = [&](int32_t n) { return font->GetTextWidth(text.substr(0, size_t(n))); };
    QuadGeometry quad(widthOf(high) - widthOf(low), font->GetLineHeight(), -1.0f, -1.0f);
    quad.hotSpotX = 0.0f;
    quad.SetColour(0xFF0000FF);
    m_selectionNode->SetQuad(quad);
    m_selectionNode->SetLayer(m_captionNode->GetLayer(), false);
    if (m_selectionNode->GetParent() != m_captionNode.Get())
        m_captionNode->AddChild(m_selectionNode);
    // Both widths are measured from the start of the whole text, so their difference is the
    // distance from the first shown character to the selection.
    m_selectionNode->SetPositionXYZ(widthOf(low) - widthOf(m_scrollOffset), font->GetLineHeight() * 0.5f, 0.05f);
}

// The result counts from the scroll offset, so callers add m_scrollOffset to get a caption index.
// It is also -1 when there is no font or caption node.
int32_t GUIComponent::CharacterAtMouse(int32_t x) const
{
    IntrusivePtr<Font> font = EditFont();
    if (font == nullptr || m_captionNode == nullptr)
        return -1;
    const float localX = float(x) - (m_node->GetWorldPosition().x + m_captionNode->GetPosition().x);
    const std::string shown = GetShownCaption().substr(size_t(m_scrollOffset), size_t(VisibleCount(*font)));
    // Right of the text the caret goes after the last letter, so that BackSpace takes that letter.
    if (!shown.empty() && localX >= font->GetTextWidth(shown) * m_captionScale)
        return int32_t(shown.size());
    for (int32_t i = int32_t(shown.size()) - 1; i >= 0; --i) {
        const float charWidth = font->GetCharWidth(static_cast<unsigned char>(shown[size_t(i)])) * m_captionScale;
        // Going from right to left, this finds the last character whose left edge lies left of the
        // pointer. With characters 10 wide and the pointer at 25, index 3 fails (35 > 40) and
        // index 2 matches (35 > 30).
        if (localX + charWidth > font->GetTextWidth(shown.substr(0, size_t(i) + 1)) * m_captionScale)
            return i;
    }
    // Left of the text the caret goes before the first shown letter.
    return shown.empty() ? -1 : 0;
}

void GUIComponent::SetCaretFromMouse(int32_t x)
{
    if (!IsActiveEditbox())
        return;
    m_caretNode->SetVisible(true, true, true);
    // Drops the old selection before the lookup can return early: with the end at -1, HasSelection
    // is false whatever the anchor is.
    m_selectionAnchor = 0;
    m_selectionEnd = -1;
    const int32_t i = CharacterAtMouse(x);
    if (i < 0)
        return;
    // The anchor marks where a drag starts; the selection stays empty until ExtendSelectionToMouse
    // sets the other end.
    m_selectionAnchor = m_scrollOffset + i;
    // Starting from 0 turns the relative MoveCursor into an absolute move that is still kept
    // within the text.
    m_caretIndex = 0;
    MoveCursor(m_scrollOffset + i);
    SetCaption(m_caption);
}

void GUIComponent::MoveCaretToMouse(int32_t x)
{
    IntrusivePtr<Font> font = EditFont();
    if (!IsActiveEditbox() || font == nullptr || m_captionNode == nullptr)
        return;
    const float localX = float(x) - (m_node->GetWorldPosition().x + m_captionNode->GetPosition().x);
    const std::string shown = GetShownCaption().substr(size_t(m_scrollOffset), size_t(VisibleCount(*font)));
    int32_t gap = int32_t(shown.size());
    for (int32_t i = 0; i < int32_t(shown.size()); ++i) {
        // A character's middle decides which side the caret takes. With characters 10 wide, a
        // pointer at 14 is left of the second one's middle (15) and gives gap 1, while 16 gives
        // gap 2.
        const float middle = font->GetTextWidth(shown.substr(0, size_t(i))) +
                             font->GetCharWidth(static_cast<unsigned char>(shown[size_t(i)])) * 0.5f;
        if (localX < middle * m_captionScale) {
            gap = i;
            break;
        }
    }
    m_selectionAnchor = -1;
    m_selectionEnd = -1;
    m_caretIndex = std::min(m_scrollOffset + gap, int32_t(m_caption.size()));
    SetCaption(m_caption);
}

// Moves only the end and the caret; the anchor stays where SetCaretFromMouse put it, so the
// selection can grow to either side.
void GUIComponent::ExtendSelectionToMouse(int32_t x)
{
    if (!IsActiveEditbox())
        return;
    const int32_t i = CharacterAtMouse(x);
    if (i >= 0) {
        m_selectionEnd = m_scrollOffset + i;
        m_caretIndex = 0;
        MoveCursor(m_scrollOffset + i);
        SetCaption(m_caption);
    }
    LayoutSelection();
}

// Puts the caret just after the next separator in the given direction, and goes on while another
// separator follows. In "a, b" from 0 it stops first at 2, finds the blank there, and ends at 3
// before the "b". The text should be the caption, since MoveCursor limits the caret by that.
void GUIComponent::MoveCaretByWord(const std::string& text, int32_t direction)
{
    const int32_t length = int32_t(text.size());
    if (length < 2)
        return;
    while (direction > 0 || m_caretIndex > 1) {
        int32_t p = 0;
        if (direction > 0) {
            const size_t found = text.find_first_of(kWordSeparators, size_t(m_caretIndex));
            p = found == std::string::npos ? length - 1 : int32_t(found);
        } else {
            // The search starts two places back to pass over a separator directly before the
            // caret, which would otherwise give a delta of 0. The loop condition keeps this index
            // from going below 0.
            const size_t found = text.find_last_of(kWordSeparators, size_t(m_caretIndex - 2));
            p = found == std::string::npos ? -1 : int32_t(found);
        }
        const int32_t delta = p - m_caretIndex + 1;
        const int32_t before = m_caretIndex;
        MoveCursor(delta);
        // The caret cannot move (an inactive box, or the end of the text): stop.
        if (delta == 0 || m_caretIndex == before || p + 1 >= length || !IsSeparator(text[size_t(p + 1)]))
            return;
        if (direction > 0 ? p >= length - 1 : m_caretIndex <= 1)
            return;
    }
}

// Chooses the first shown character so that the caret stays in view. The text is passed in because
// EditKeys calls this before SetCaption, when m_caption may still hold the old text.
void GUIComponent::UpdateScroll(const std::string& text, bool afterBackspace)
{
    IntrusivePtr<Font> font = EditFont();
    const int32_t length = int32_t(text.size());
    const float boxWidth = float(m_width);
    if (text.empty() || font == nullptr || font->GetTextWidth(text) * m_captionScale <= boxWidth) {
        m_scrollOffset = 0;
        return;
    }
    auto widthFrom = [&](int32_t start, int32_t count) {
        return font->GetTextWidth(text.substr(size_t(start), size_t(std::max(count, 0))));
    };
    const int32_t caret = std::min(m_caretIndex, length);
    if (caret <= m_scrollOffset) {
        m_scrollOffset = std::max(caret, 0);
        // With the caret at the end of the text, the box would show one character at most, so the
        // offset steps back until the rest overfills it. For 10 characters of width 10, a box of
        // 45 and caret 9, the offset goes from 9 to 5.
        if (m_scrollOffset >= length - 1) {
            for (int32_t e = m_scrollOffset - 1; e >= 0; --e) {
                if (widthFrom(e, m_scrollOffset) * m_captionScale > boxWidth) {
                    m_scrollOffset = e;
                    break;
                }
            }
        }
        return;
    }
    const float limit = boxWidth / m_captionScale;
    if (afterBackspace) {
        // Going left from the caret brings the text before it back into view, so that one can see
        // what the next backspace will take.
        for (int32_t e = caret - 1; e >= 0; --e) {
            if (widthFrom(e, caret - e) > limit) {
                m_scrollOffset = e;
                return;
            }
        }
    } else if (widthFrom(m_scrollOffset, caret - m_scrollOffset) * m_captionScale > boxWidth) {
        // The caret has passed the right edge: take the smallest offset that lets the text up to
        // it fit. With characters 10 wide, a box of 45 and caret 5, offset 0 needs 50, so offset 1
        // (40) is chosen.
        for (int32_t e = m_scrollOffset + 1; e <= caret; ++e) {
            if (widthFrom(e, caret - e) < limit) {
                m_scrollOffset = e;
                return;
            }
        }
    }
}

// Call only when HasSelection is true, as an end of -1 would become a huge index. Only the given
// string changes; the caller must store it in the caption.
void GUIComponent::EraseSelection(std::string& text)
{
    int32_t low = 0;
    int32_t high = 0;
    GetSelection(low, high);
    low = std::min(low, int32_t(text.size()));
    high = std::min(high, int32_t(text.size()));
    text.erase(size_t(low), size_t(high - low));
    MoveCursor(low - m_caretIndex);
    m_selectionAnchor = -1;
    m_selectionEnd = -1;
}

void GUIComponent::BlinkCaret(int64_t now)
{
    // One cycle lasts 300 units of now: the caret is opaque up to 200 and transparent for the
    // rest. Started at 1000, it vanishes after 1200 and a new cycle begins after 1300. The restart
    // comes first, so the second test already uses the new start time.
    if (now > m_caretBlinkTime + 300) {
        m_caretNode->SetAlpha(255);
        m_caretBlinkTime = now;
    }
    if (now > m_caretBlinkTime + 200)
        m_caretNode->SetAlpha(0);
}

// Typed characters come in through character and are handled first; editing keys follow in one
// chain where the first match wins. Most branches change only a local text, which the last lines
// scroll and store. A false return skips those lines.
bool GUIComponent::EditKeys(int32_t key, int32_t modifier, int32_t character)
{
    const bool ctrl = modifier == KEY_LCONTROL || modifier == KEY_RCONTROL;
    const bool shift = modifier == KEY_LSHIFT || modifier == KEY_RSHIFT;
    const int32_t length = int32_t(m_caption.size());

    // Shift has just gone down alone: the caret's place becomes the anchor, and a later arrow,
    // Home or End key sets the other end.
    if (key == 0 && shift && m_previousKey == 0 && m_previousModifier == 0) {
        m_selectionAnchor = m_caretIndex;
        m_selectionEnd = -1;
        m_selecting = true;
    }

    if (IsPrintable(character) && !ctrl) {
        std::string text = m_caption;
        // A full box is let in too, so that typing can replace a selection: with a limit of 20 and
        // 3 of 20 characters selected, erasing leaves 17 and the new one makes 18. Without a
        // selection the inner test refuses it.
        if (int32_t(text.size()) <= m_maxChars) {
            if (HasSelection()) {
                EraseSelection(text);
                m_caption = text;
            }
            const char c = char(character);
            if (int32_t(text.size()) < m_maxChars &&
                (allowedChars.empty() || allowedChars.find(c) != std::string::npos)) {
                text.insert(std::min(size_t(m_caretIndex), text.size()), 1, c);
                // The caption still holds the old text: the caret may go one past it, to the new end.
                m_caption = text;
                MoveCursor(1);
            }
            UpdateScroll(text, false);
            SetCaption(text);
        }
    }

    // Backspace is recognised by its character code 8, so it must go on even when no key code came
    // with it.
    if (key == 0 && character != 8)
        return true;
    std::string text = m_caption;
    int32_t low = 0;
    int32_t high = 0;
    GetSelection(low, high);
    bool afterBackspace = false;
    if (character == 8 && !text.empty()) {
        if (HasSelection()) {
            EraseSelection(text);
        } else if (m_caretIndex > 0) {
            if (m_caretIndex - 1 < int32_t(text.size()))
                text.erase(size_t(m_caretIndex - 1), 1);
            MoveCursor(-1);
            // Judged after the caret has moved and the text has shrunk. Elsewhere in the text the
            // scroll offset can stay, and the view does not jump at each backspace.
            afterBackspace = m_caretIndex >= int32_t(text.size()) || m_caretIndex <= m_scrollOffset + 1;
        }
    } else if (key == KEY_DELETE && !shift && !text.empty()) {
        if (HasSelection())
            EraseSelection(text);
        else if (m_caretIndex < int32_t(text.size()))
            text.erase(size_t(m_caretIndex), 1);
    } else if (key == KEY_LEFT || key == KEY_RIGHT) {
        if (!shift) {
            m_selectionAnchor = -1;
            m_selectionEnd = -1;
        } else if (m_selectionAnchor < 0) {
            // The anchor must be taken before the caret moves: Shift+Right at 3 gives anchor 3 and
            // end 4, which selects one character.
            m_selectionAnchor = std::min(m_caretIndex, length);
        }
        const int32_t direction = key == KEY_LEFT ? -1 : 1;
        if (ctrl)
            MoveCaretByWord(m_caption, direction);
        else
            MoveCursor(direction);
        if (shift)
            m_selectionEnd = std::min(m_caretIndex, length);
    } else if (key == KEY_UP || key == KEY_DOWN) {
        std::string line;
        if (m_inputHistory != nullptr &&
            (key == KEY_UP ? m_inputHistory->Previous(line) : m_inputHistory->Next(line))) {
            // The caption takes the history line before the caret moves, so that the jump to the
            // end is limited by the new length, not the old one.
            m_caption = text = line;
            MoveCursor(10000);
            m_selectionAnchor = -1;
            m_selectionEnd = -1;
        }
    } else if ((ctrl && (key == KEY_C || key == KEY_INSERT || key == KEY_X)) || (shift && key == KEY_DELETE)) {
        if (m_selectionAnchor < 0 || m_selectionEnd < 0 || m_masked)
            return false;
        const bool cut = (ctrl && key == KEY_X) || (shift && key == KEY_DELETE);
        // A cut erases the text only once the clipboard has accepted it, so a failed copy loses
        // nothing.
        if (CopyToClipboard(text.substr(size_t(low), size_t(high - low))) && cut && low != high)
            EraseSelection(text);
    } else if ((ctrl && key == KEY_V) || (shift && key == KEY_INSERT)) {
        std::string pasted = FilterChars(GetClipboardText(), "");
        if (!allowedChars.empty())
            pasted.erase(std::remove_if(pasted.begin(), pasted.end(),
                                        [this](char c) { return allowedChars.find(c) == std::string::npos; }),
                         pasted.end());
        if (pasted.empty())
            return false;
        if (HasSelection())
            EraseSelection(text);
        // Cuts the paste to the room left: with a limit of 20, 18 characters and nothing selected,
        // a paste of 5 adds 2. The count can be 0 or less, hence the checks below.
        const int32_t count = std::min(int32_t(pasted.size()), m_maxChars - length);
        if (count > 0)
            text.insert(std::min(size_t(m_caretIndex), text.size()), pasted, 0, size_t(count));
        // Stored before the move, so that the caret can follow the pasted text past the old end.
        m_caption = text;
        MoveCursor(std::max(count, 0));
    } else if (key == KEY_HOME || key == KEY_END) {
        MoveCursor(key == KEY_HOME ? -10000 : 10000);
        if (shift) {
            m_selectionEnd = key == KEY_HOME ? 0 : int32_t(m_caption.size());
            m_selecting = true;
        } else {
            m_selectionAnchor = -1;
            m_selectionEnd = -1;
        }
    }
    // Scrolling comes before SetCaption so that the offset already suits the new text; it also
    // runs after plain caret moves, which may leave the shown part.
    UpdateScroll(text, key == KEY_BACK && afterBackspace);
    SetCaption(text);
    return true;
}
