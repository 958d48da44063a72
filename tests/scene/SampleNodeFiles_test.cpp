/*
 * Loads node files from the data folder through the fixture's factory and reads the log for
 * trouble. One test walks every XML file and picks out the node files, the other checks five
 * scroll bar pictures by name.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "NodeFixture.h"
#include "core/util/file/Directory.h"

namespace {
using SampleNodeFilesTest = NodeFileTest;

bool IsNodeFile(const std::string& path)
{
    // A file that gives no root or no element counts as no node file, so the walk skips it.
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    return root && !root->GetChildren().empty() && root->GetChildren().front().first == "node";
}
} // namespace

TEST_F(SampleNodeFilesTest, EveryNodeFileUnderDataLoadsWithoutAnError)
{
    std::list<std::string> files;
    ListFiles("data", ".xml", files, true);
    int32_t nodeFiles = 0;
    for (const std::string& file : files) {
        if (!IsNodeFile(file)) {
            continue;
        }
        SCOPED_TRACE(file);
        ++nodeFiles;
        log.Clear();
        EXPECT_TRUE(factory.CreateNode(file));
        for (const LogCapture::Line& line : log.Lines()) {
            // Levels compare as numbers: Error's value or a higher one fails.
            EXPECT_LT(line.level, LogLevel::Error.GetValue()) << line.message;
        }
    }
    // Without this, an empty listing would pass unchecked.
    EXPECT_GE(nodeFiles, 5);
}

TEST_F(SampleNodeFilesTest, TheScrollBarPicturesAreTheirTextures)
{
    for (const char* part : {"background", "minmax", "minmax-hl", "cursor", "cursor-hl"}) {
        const std::string name = std::string("/object/scrollbar-") + part + ".xml";
        SCOPED_TRACE(name);
        IntrusivePtr<SceneNode> node = factory.CreateNode(name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetTextureName(), std::string("/texture/gui/scrollbar-") + part + ".png");
        EXPECT_EQ(node->GetQuad().width, 32.0f);
    }
    EXPECT_TRUE(log.Messages().empty());
}
