#include "gui/ScreenCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/screens/CannedScreenFixture.h"
#include "gui/Language.h"
#include "gui/LanguageManager.h"
#include "screencheck/AllowedFindings.h"

namespace {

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
    bool IsDialog(const Screen& screen) const { return IsDialogScreen(*screens, screen); }

    std::vector<ScreenFinding> Check(const Screen& screen, const std::vector<const Screen*>& below = {})
    {
        std::vector<ScreenFinding> findings = CheckScreen(screen, IsDialog(screen), below);
        const std::vector<ScreenFinding> logged = CheckLogMessages(log.Messages());
        findings.insert(findings.end(), logged.begin(), logged.end());
        return findings;
    }
};

TEST_F(ScreenCheckTest, RefusesALayoutWithEachFaultAndNamesTheComponent)
{
    IntrusivePtr<Screen> under = new Screen();
    ASSERT_TRUE(under->Load("tests/screencheck/fixtures/belowdialog.xml"));
    screens->AddScreen(under, 0);
    IntrusivePtr<Screen> screen = new Screen();
    ASSERT_TRUE(screen->Load("tests/screencheck/fixtures/baddialog.xml"));
    screens->AddScreen(screen, 0);
    Settle();
    const std::vector<ScreenFinding> findings = Check(*screen, {under.Get()});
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
        {"root/spill", "its picture x 100..160 y -95..-75 lies partly outside the picture of root x -150..150 y -100..100"},
        {"root/far", "its picture x -20..20 y 270..310 lies partly outside the view"},
        {"root/drop", "its picture x 50..90 y -12..12 overlaps the picture of the button root/sort x 80..120 y -12..12"},
        {"root/slot/count", "lies partly outside the picture of root/slot x 80..120 y -70..-30"},
        {"root/blank", "names the picture \"/texture/gui/icon/ap.png\" but draws none"},
        {"root/overread", "reads x 0..32 y 0..16 outside its texture \"/texture/gui/icon/ap.png\" 16 x 16"},
        {"root/stretch", "is stretched from x 0..16 y 0..16, a part of its texture \"/texture/gui/icon/arrow-left.png\" 32 x 32"},
        {"BelowDialog:under", "its picture x -230..-130 y -50..50 is drawn over the dialog's picture of root"},
        // The panel is translucent, and the lid's alpha is the panel's too.
        {"root", "stands at 0,0, and 8 more components, where no opaque picture of the dialog hides the screen"},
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
    std::set<const AllowedFinding*> used;
    for (int32_t language : languages.GetAvailableLanguages()) {
        ASSERT_TRUE(languages.LoadLanguage(LanguageName(language)));
        for (const DemoScreen& entry : DemoScreens()) {
            const std::string where = entry.name + " (" + LanguageName(language) + ")";
            log.Clear();
            IntrusivePtr<Screen> screen = entry.open(*world);
            ASSERT_NE(screen, nullptr) << where;
            screens->AddScreen(screen, 0);
            Settle();
            std::vector<const Screen*> below;
            for (const IntrusivePtr<ScreenBase>& other : screens->GetScreens()) {
                const Screen* under = dynamic_cast<const Screen*>(other.Get());
                if (under != nullptr && under != screen.Get())
                    below.push_back(under);
            }
            std::string lines;
            const std::vector<ScreenFinding> findings = SortFindings(entry.name, Check(*screen, below), lines, used);
            report += where + (lines.empty() ? ": clean\n" : ":\n" + lines);
            EXPECT_TRUE(findings.empty()) << where << ":\n" << Lines(findings);
            screens->RemoveAll();
            Settle();
            world->client.ClearSent();
        }
    }
    languages.LoadLanguage(chosen);
    const std::string stale = StaleEntries(used, false);
    std::printf("%s", stale.c_str());
    std::ofstream(reportPath) << report << stale;
    std::printf("Screen check findings: %s\n", reportPath.c_str());
}

} // namespace
