#include "screencheck/ScreenCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/screens/CannedScreenFixture.h"
#include "gui/Language.h"
#include "gui/LanguageManager.h"

namespace {

// A finding the check may make on purpose, and why it is right there.
struct AllowedFinding {
    const char* screen;  // empty: on every screen
    const char* path;    // the end of the component's path
    const char* problem; // a part of the problem's text
    const char* reason;
};

const AllowedFinding kAllowed[] = {
    {"", "/expvalue", " wide in a component 16 wide",
     "an experience bar's value is written across its 16-pixel caret, which marks the point on the bar"},
};

bool IsAllowed(const std::string& screen, const ScreenFinding& finding)
{
    for (const AllowedFinding& allowed : kAllowed) {
        const std::string path = allowed.path;
        const bool pathEnds = finding.path.size() >= path.size() &&
                              finding.path.compare(finding.path.size() - path.size(), path.size(), path) == 0;
        if ((*allowed.screen == '\0' || screen == allowed.screen) && pathEnds &&
            finding.problem.find(allowed.problem) != std::string::npos)
            return true;
    }
    return false;
}

std::string Lines(const std::vector<ScreenFinding>& findings)
{
    std::string text;
    for (const ScreenFinding& finding : findings)
        text += "  " + DescribeFinding(finding) + "\n";
    return text;
}

// Each canned screen, measured by the check.
class ScreenCheckTest : public CannedScreenTest {
protected:
    // A screen over another is a dialog, and so is a panel smaller than the
    // view on a layer above the pages'.
    bool IsDialog(const Screen& screen) const
    {
        const QuadGeometry& panel = screen.GetRoot()->GetNode()->GetQuad();
        const bool smallPanel = screen.GetLayer() > kPageLayer && !panel.IsEmpty() &&
                                (panel.boundWidth < 800.0f || panel.boundHeight < 600.0f);
        return screens->GetScreens().size() > 1 || smallPanel;
    }

    static constexpr int32_t kPageLayer = 2;

    std::vector<ScreenFinding> Check(const Screen& screen)
    {
        std::vector<ScreenFinding> findings = CheckScreen(screen, IsDialog(screen));
        const std::vector<ScreenFinding> logged = CheckLogMessages(log.Messages());
        findings.insert(findings.end(), logged.begin(), logged.end());
        return findings;
    }
};

TEST_F(ScreenCheckTest, RefusesALayoutWithEachFaultAndNamesTheComponent)
{
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/baddialog.xml"));
    screens->AddScreen(screen, 0);
    Settle();
    const std::vector<ScreenFinding> findings = Check(*screen);
    struct Expected {
        const char* path;
        const char* problem;
    };
    const Expected expected[] = {
        {"root/wide", " wide in a component 60 wide"},
        {"root/edge", "its box x 370..410 y -10..10 lies partly outside the view"},
        {"root/first", "overlaps the caption of root/second"},
        {"root/covered", "lies under the picture of root/lid x -110..-10 y 5..35"},
        {"root/markup", "shows the mark-up \"#{nosuchicon}\" as text"},
        // The panel is translucent, and the lid's alpha is the panel's too.
        {"root", "stands at 0,0, and 7 more components, where no opaque picture of the dialog hides the screen"},
        {"log", "gained \"Invalid Icon ID:nosuchicon\""},
    };
    for (const Expected& e : expected) {
        bool found = false;
        for (const ScreenFinding& finding : findings)
            found = found || (finding.path == e.path && finding.problem.find(e.problem) != std::string::npos);
        EXPECT_TRUE(found) << e.path << ": " << e.problem << "\nfound:\n" << Lines(findings);
    }
    EXPECT_EQ(findings.size(), std::size(expected)) << Lines(findings);
}

TEST_F(ScreenCheckTest, PassesADialogWithItsTextsInsideAnOpaquePanel)
{
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/gooddialog.xml"));
    screens->AddScreen(screen, 0);
    Settle();
    ASSERT_TRUE(IsDialog(*screen));
    EXPECT_EQ(Lines(Check(*screen)), "");
}

// Every demo screen in every sample language.
TEST_F(ScreenCheckTest, EveryDemoScreenShowsItsTextsInsideItsFramesAndTheView)
{
    const char* folderVariable = std::getenv("TALVIK_BINARY_DIR");
    const std::string reportPath = std::string(folderVariable != nullptr ? folderVariable : ".") + "/screen-check.txt";
    LanguageManager& languages = *LanguageManager::Instance();
    const std::string chosen = LanguageName(languages.GetCurrentLanguage());
    std::string report;
    for (int32_t language : languages.GetAvailableLanguages()) {
        ASSERT_TRUE(languages.LoadLanguage(LanguageName(language)));
        for (const DemoScreen& entry : DemoScreens()) {
            const std::string where = entry.name + " (" + LanguageName(language) + ")";
            log.Clear();
            IntrusivePtr<Screen> screen = entry.open(*world);
            ASSERT_NE(screen, nullptr) << where;
            screens->AddScreen(screen, 0);
            Settle();
            std::vector<ScreenFinding> findings;
            for (const ScreenFinding& finding : Check(*screen)) {
                if (!IsAllowed(entry.name, finding))
                    findings.push_back(finding);
            }
            report += where + (findings.empty() ? ": clean\n" : ":\n" + Lines(findings));
            EXPECT_TRUE(findings.empty()) << where << ":\n" << Lines(findings);
            screens->RemoveAll();
            Settle();
            world->client.ClearSent();
        }
    }
    languages.LoadLanguage(chosen);
    std::ofstream(reportPath) << report;
    std::printf("Screen check findings: %s\n", reportPath.c_str());
}

} // namespace
