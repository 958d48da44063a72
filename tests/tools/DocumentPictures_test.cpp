/*
 * Checks the repository's own documentation pictures against its documents and scripts. The test
 * gathers the pictures under docs, the documents of the whole tree and the text of the scripts,
 * then searches the texts for each picture. TALVIK_SOURCE_DIR must name the source tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    // A file that cannot be opened gives an empty text.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The files below the folder with that ending, build trees and the
// repository's own records left out.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::vector<std::string>& endings)
{
    std::vector<fs::path> files;
    for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator();
         ++entry) {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.')) {
            // Skipping the entry alone would still descend into the folder on the next step.
            entry.disable_recursion_pending();
            continue;
        }
        for (const std::string& ending : endings)
            if (entry->is_regular_file() && entry->path().extension() == ending)
                files.push_back(entry->path());
    }
    return files;
}

// A picture under docs/ that no document shows goes stale unseen, and one
// no script renews goes stale the next time a screen changes.
TEST(DocumentPictures, EveryPictureUnderDocsIsShownByADocumentAndNamedByAScript)
{
    const char* source = std::getenv("TALVIK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path root(source);
    const std::vector<fs::path> pictures = FilesEndingIn(root / "docs", {".png", ".jpg", ".gif", ".svg"});
    // Without a picture the loop below would pass having checked nothing.
    ASSERT_FALSE(pictures.empty());
    const std::vector<fs::path> documents = FilesEndingIn(root, {".md", ".html"});
    std::string scripts;
    // Only files directly in scripts/ are read, not those in its subfolders.
    for (const auto& script : fs::directory_iterator(root / "scripts"))
        scripts += ReadText(script.path());
    for (const fs::path& picture : pictures) {
        bool shown = false;
        for (const fs::path& document : documents) {
            // A link is relative to its document: docs/a.png is "a.png" seen from docs/guide.md
            // and "docs/a.png" from a README.md at the root.
            const std::string relative = fs::relative(picture, document.parent_path()).generic_string();
            const std::string text = ReadText(document);
            // The delimiters on both sides make the whole target match, so "a.png" is not found
            // inside "docs/a.png".
            shown = shown || text.find("](" + relative + ")") != std::string::npos ||
                    text.find("src=\"" + relative + "\"") != std::string::npos;
        }
        EXPECT_TRUE(shown) << picture << " is shown by no document";
        // The bare file name is enough, as a script may put the folder together separately.
        EXPECT_NE(scripts.find(picture.filename().string()), std::string::npos)
            << picture << " is named by no script under scripts/";
    }
}

} // namespace
