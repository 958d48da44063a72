/*
 * Draws a real screen through OpenGL and judges the result by counting bright pixels, then runs
 * the edit box's clipboard keys on the same setup. The fixture installs the graphics device,
 * starts the application and shows a screen whose root node has been added to it; the tests hang
 * components below that root. For the picture, a frame is read back as 800 x 600 pixels, and view
 * coordinates, which have their origin in the middle, are turned into columns and rows. Text is
 * white on dark quads, so a brightness limit is enough to tell glyphs from background without
 * comparing images.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/TextUtil.h"
#include "gui/GUIComponent.h"
#include "gui/IconSet.h"
#include "gui/KeyCodes.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
#include "gui/Screen.h"
#include "platform/ImageCodec.h"
#include "platform/OpenGLGraphicsDevice.h"
#include "scene/NodeFactory.h"
#include "scene/SceneFixture.h"

namespace {

const uint32_t kPanelColour = 0xFF202040;

// The application on the OpenGL device in an offscreen 800 x 600 window, a
// shown screen and the sample fonts of the language files.
class GuiRenderTest : public testing::Test, protected SceneEnvironment {
protected:
    GuiRenderTest()
    {
        EXPECT_TRUE(m_installed);
        app = std::make_unique<EngineApplication>();
        Core::Instance()->SetCrashHandler(-1);
        // The root component needs a node before the next line can hand that node to the
        // application.
        screen->GetRoot()->ApplyEventAction(EventAction(nullptr, nullptr, MakeNode()));
        app->AddNode(screen->GetRoot()->GetNode(), true, true);
        screen->Show();
    }
    ~GuiRenderTest() override
    {
        // The language's icons hold textures of this device.
        IconSet::RegistryInstance()->Clear();
        screen.Reset();
        app.reset();
    }

    IntrusivePtr<GUIComponent> Make(GUIComponent* parent, int32_t type, float width, float height, float x, float y,
                                    uint32_t colour)
    {
        IntrusivePtr<SceneNode> node = MakeQuadNode(width, height, colour);
        node->SetPositionXYZ(x, y, 0.0f);
        return IntrusivePtr<GUIComponent>(new GUIComponent(parent, node, type));
    }


    // Pixels brighter than the panel in every channel inside the node's bounds.
    static int BrightPixels(const std::vector<uint32_t>& frame, const SceneNode& node)
    {
        // The bounds are relative to the node, so its world position is added. That position must
        // be up to date, which is why the test calls UpdateWorldTransform on the nodes first;
        // scale and rotation are not considered.
        Vector2 minimum;
        Vector2 maximum;
        node.GetBounds(minimum, maximum);
        const Vector3& at = node.GetWorldPosition();
        return BrightPixelsIn(frame, int(at.x + minimum.x), int(at.y + minimum.y), int(at.x + maximum.x),
                              int(at.y + maximum.y));
    }
    static int BrightPixelsIn(const std::vector<uint32_t>& frame, int left, int top, int right, int bottom)
    {
        int count = 0;
        // Adding 300 and 400 moves the origin from the middle of the view to the frame's top left
        // corner. The rectangle is clipped to the frame, and its right and bottom edges are left
        // out: -250 to -150 becomes columns 150 to 249. The frame must hold 800 x 600 pixels in
        // rows, or the index is wrong.
        for (int y = std::max(top + 300, 0); y < std::min(bottom + 300, 600); ++y) {
            for (int x = std::max(left + 400, 0); x < std::min(right + 400, 800); ++x) {
                const uint32_t p = frame[size_t(y * 800 + x)];
                // All three colour channels must exceed 0xA0, so the order of red and blue does
                // not matter. The panel's 0x202040 and the edit box's 0x404060 stay below the
                // limit, and white text passes it.
                if (((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) > 0xA0)
                    ++count;
            }
        }
        return count;
    }

    // Members are initialised in the order they are declared, so the device is installed before
    // the factory and the screen are made. The application follows later, in the constructor's
    // body. Moving this line down would change that order.
    bool m_installed = GraphicsDevice::Install(std::make_unique<OpenGLGraphicsDevice>());
    NodeFactory factory;
    std::unique_ptr<EngineApplication> app;
    IntrusivePtr<Screen> screen = new Screen();
};

TEST_F(GuiRenderTest, PanelWithCaptionsHintAndEditBox)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    ASSERT_NE(LanguageManager::Instance()->GetFont(2), nullptr);

    IntrusivePtr<GUIComponent> panel = Make(screen->GetRoot().Get(), kComponentPanel, 600, 400, 0, 0, kPanelColour);
    IntrusivePtr<GUIComponent> english = Make(panel.Get(), kComponentLabel, 200, 30, -150, -120, kPanelColour);
    english->SetFontIndex(2);
    english->SetCaptionColour(0xFFFFFFFF, false);
    english->SetCaption("Hello, world");
    IntrusivePtr<GUIComponent> russian = Make(panel.Get(), kComponentLabel, 200, 30, 150, -120, kPanelColour);
    russian->SetFontIndex(2);
    russian->SetCaptionColour(0xFFFFFFFF, false);
    russian->SetCaption("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"); // "Привет, мир" in Windows-1251
    IntrusivePtr<GUIComponent> edit = Make(panel.Get(), kComponentEditbox, 200, 24, 0, 100, 0xFF404060);
    edit->SetFontIndex(2);
    edit->SetCaptionColour(0xFFFFFFFF, false);
    edit->SetAlignment(kAlignLeft, kAlignCentre);
    edit->SetCaption("typed");
    edit->SetUpEditbox();
    edit->SetFocus();
    Vector2 hintSize;
    IntrusivePtr<SceneNode> hint = BuildRichTextNode("#[*0]Hint\na second line", hintSize, false);
    // The hint is a plain node and no component, so it is added to the application directly
    // instead of below the screen's root.
    hint->SetPositionXYZ(100.0f, 20.0f, 0.0f);
    app->AddNode(hint, true, true);
    // The pixel counts below read world positions, so these are worked out from the positions just
    // set.
    for (const IntrusivePtr<GUIComponent>& c : {english, russian, edit})
        c->GetCaptionNode()->UpdateWorldTransform();
    hint->UpdateWorldTransform();

    // The picture goes to the directory named by the environment variable, or to the current one
    // if it is not set. The check is needed because getenv returns null then, and a std::string
    // must not be built from null.
    const std::string png = std::string(std::getenv("TALVIK_BINARY_DIR") ? std::getenv("TALVIK_BINARY_DIR") : ".") + "/gui_render.png";
    const std::vector<uint32_t> frame = DrawFrameToPng(*app, png);
    EXPECT_GT(BrightPixels(frame, *english->GetCaptionNode()), 40) << "English glyphs";
    EXPECT_GT(BrightPixels(frame, *russian->GetCaptionNode()), 40) << "Cyrillic glyphs";
    EXPECT_GT(BrightPixels(frame, *edit->GetCaptionNode()), 30) << "the edit box's text";
    EXPECT_GT(BrightPixels(frame, *hint), 30) << "the hint's text";
    // The counter-check: this rectangle lies on the panel but clear of both labels and the edit
    // box. If it held bright pixels, the counts above would prove nothing about text.
    EXPECT_EQ(BrightPixelsIn(frame, -250, 20, -150, 60), 0) << "bare panel shows no text pixels";
    const Vector3 caret = edit->GetCaretNode()->GetWorldPosition();
    EXPECT_GT(edit->GetCaretNode()->GetQuad().width, 0.0f);
    // The caret is a thin bar, so a region of 16 x 4 pixels around its position is searched and a
    // single bright pixel is enough.
    EXPECT_GT(BrightPixelsIn(frame, int(caret.x) - 8, int(caret.y) - 2, int(caret.x) + 8, int(caret.y) + 2), 0)
        << "the caret bar under the text";
}

// The clipboard needs the video subsystem that the OpenGL device started.
TEST_F(GuiRenderTest, PasteCopyAndCutThroughTheClipboard)
{
    ASSERT_TRUE(app->IsStarted()) << app->GetGraphics().GetErrorMessage();
    IntrusivePtr<GUIComponent> box = Make(screen->GetRoot().Get(), kComponentEditbox, 200, 24, 0, 0, 0xFF404060);
    box->SetMaxChars(8);
    box->SetCaption("abcd");
    box->SetUpEditbox();
    box->SetFocus();
    // Each press is followed by a step without key or modifier, which ends it, so pressing the
    // same key twice counts as two presses.
    auto press = [this](int32_t key, int32_t modifier) {
        screen->DispatchInput(300, 300, key, modifier, 0, 0, false, false);
        screen->DispatchInput(300, 300, 0, 0, 0, 0, false, false);
    };

    // Select "bc" and paste "xyz" over it.
    ASSERT_TRUE(CopyToClipboard("xyz"));
    // The caret stands behind "abcd" at 4 and goes to 1. Shift is first pressed alone, then two
    // steps to the right select "bc". The paste replaces these, and the caret ends behind the new
    // text at 1 + 3 = 4.
    box->MoveCursor(-3);
    press(0, KEY_LSHIFT);
    press(KEY_RIGHT, KEY_LSHIFT);
    press(KEY_RIGHT, KEY_LSHIFT);
    press(KEY_V, KEY_LCONTROL);
    EXPECT_EQ(box->GetCaption(), "axyzd");
    EXPECT_EQ(box->GetCaretIndex(), 4);

    // A longer text is cut to the room left (8 - 5 = 3).
    ASSERT_TRUE(CopyToClipboard("12\t345678"));
    // Shift with Insert pastes as well. The tab is dropped and uses up no room, so "123" goes in
    // at 4 and the caret moves to 7.
    press(KEY_INSERT, KEY_RSHIFT);
    EXPECT_EQ(box->GetCaption(), "axyz123d");
    EXPECT_EQ(box->GetCaretIndex(), 7);

    // Select "xyz" and cut it.
    box->MoveCursor(-10000);
    box->MoveCursor(1);
    press(0, KEY_LSHIFT);
    for (int i = 0; i < 3; ++i)
        press(KEY_RIGHT, KEY_LSHIFT);
    press(KEY_X, KEY_LCONTROL);
    EXPECT_EQ(GetClipboardText(), "xyz");
    EXPECT_EQ(box->GetCaption(), "a123d");
    EXPECT_EQ(box->GetCaretIndex(), 1);

    // Copy without a selection ends the step and leaves the clipboard.
    press(KEY_C, KEY_LCONTROL);
    EXPECT_EQ(GetClipboardText(), "xyz");
}

} // namespace
