/*
 * Parses small documents, nearly all from memory, and checks the resulting tree, the log lines and
 * how far the file was read. The loader hangs the document element below a root element, so
 * lookups from the root start with the document element's own name. Most tests go through Parse;
 * those that need a root with earlier content, a second run or the file afterwards build the
 * loader themselves. A failed parse returns null, and a LogCapture made before it holds the error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/file/MemoryFile.h"
#include "core/util/xml/XMLElement.h"
#include "core/util/xml/XMLLoader.h"
#include "core/util/xml/XMLText.h"
#include "support/LogCapture.h"

namespace {

IntrusivePtr<MemoryFile> FileOf(const std::string& text)
{
    // Writing leaves the position behind the text, so the file is rewound; otherwise the loader
    // would start reading at the end.
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    file->Write(text.data(), long(text.size()));
    file->Seek(0, BaseFile::SeekBegin);
    return file;
}

IntrusivePtr<XMLElement> Parse(const std::string& text, unsigned int codePage = 0)
{
    // The first flag empties a given root before the new content goes in, the second keeps a
    // partial tree after an error. Code page 0 leaves the text in UTF-8.
    return XMLLoader(FileOf(text)).Execute(true, false, codePage);
}

// Keeps document order and duplicates, so one comparison checks number, names and order of the
// children.
std::vector<std::string> ChildNames(const XMLElement& element)
{
    std::vector<std::string> names;
    for (const XMLElement::Child& child : element.GetChildren()) {
        names.push_back(child.first);
    }
    return names;
}

TEST(XMLLoader, TextIsEverythingDirectlyInsideInDocumentOrder)
{
    IntrusivePtr<XMLElement> root = Parse("<a>x<b>y</b>z</a>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"a"});
    IntrusivePtr<XMLElement> a = root->FindChild("a");
    // The pieces before and after b are joined without a separator, and b's own text is not among
    // them.
    EXPECT_EQ(a->GetText(), "xz");
    EXPECT_EQ(a->FindChild("b")->GetText(), "y");
    EXPECT_EQ(a->FindChild("b")->GetParent(), a.Get());
    EXPECT_EQ(a->GetParent(), root.Get());
    EXPECT_EQ(root->GetParent(), nullptr);
}

TEST(XMLLoader, ValuesOnSeparateLinesKeepTheirExactText)
{
    IntrusivePtr<XMLElement> root = Parse("<config>\n\t\t<maxfps> 60</maxfps>\n  <language>English</language>\n</config>\n");
    ASSERT_NE(root, nullptr);
    IntrusivePtr<XMLElement> config = root->FindChild("config");
    // White space is not trimmed: this is the newline and two tabs before maxfps, the newline and
    // two spaces before language, and the newline before the end tag.
    EXPECT_EQ(config->GetText(), "\n\t\t\n  \n");
    EXPECT_EQ(config->FindChild("maxfps")->GetText(), " 60");
    EXPECT_EQ(config->FindChild("language")->GetText(), "English");
}

TEST(XMLLoader, AttributesAreKeptByName)
{
    IntrusivePtr<XMLElement> root = Parse("<a z='1' y=\"two\"/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindChild("a")->GetAttributes(), (XMLElement::Attributes{{"y", "two"}, {"z", "1"}}));

    XMLElement element;
    // Names and values alternate up to the null pointer. A repeated name takes the later value, so
    // k ends as 3.
    const char* pairs[] = {"k", "1", "m", "2", "k", "3", nullptr};
    element.SetAttributes(pairs);
    EXPECT_EQ(element.GetAttributes(), (XMLElement::Attributes{{"k", "3"}, {"m", "2"}}));
}

TEST(XMLElement, SameNamedChildrenGiveTheFirst)
{
    IntrusivePtr<XMLElement> root = Parse("<list><sound>one</sound><sound>two</sound></list>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetByPath("list.sound")->GetText(), "one");
    IntrusivePtr<XMLElement> list = root->FindChild("list");
    EXPECT_EQ(list->FindChild("sound")->GetText(), "one");
    EXPECT_EQ(ChildNames(*list), (std::vector<std::string>{"sound", "sound"}));
    // Lookup by name stops at the first match, so the second element is fetched by position.
    EXPECT_EQ(list->GetChildren()[1].second->GetText(), "two");
    EXPECT_EQ(list->FindChild("Sound"), nullptr);
}

TEST(XMLElement, OnlyAMissingPartBeforeTheLastIsLogged)
{
    IntrusivePtr<XMLElement> root = Parse("<hierarchy><Screen><Title>T</Title></Screen></hierarchy>");
    ASSERT_NE(root, nullptr);
    LogCapture log;
    EXPECT_EQ(root->GetByPath("hierarchy.Screen.Title")->GetText(), "T");
    // A missing last part is an ordinary answer: null and no log line. In a path of one part, that
    // part is also the last.
    EXPECT_EQ(root->GetByPath("hierarchy.Screen.Missing"), nullptr);
    EXPECT_EQ(root->GetByPath("Missing"), nullptr);
    EXPECT_TRUE(log.Messages().empty());

    // Here a further part follows the missing one, which makes it an error. The message names the
    // missing part, not the whole path.
    EXPECT_EQ(root->GetByPath("hierarchy.Nope.Key"), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Resource path Nope not found."});
    EXPECT_TRUE(log.Has(LogLevel::Error, "Resource path Nope not found."));
}

TEST(XMLElement, ChildHeldElsewhereOutlivesItsParent)
{
    IntrusivePtr<XMLElement> root = Parse("<a><b><c/></b></a>");
    ASSERT_NE(root, nullptr);
    // This pointer keeps b and its child alive once the root is gone. The link to the parent does
    // not own it, so it has to be cleared or it would dangle.
    IntrusivePtr<XMLElement> b = root->GetByPath("a.b");
    root.Reset();
    EXPECT_EQ(b->GetParent(), nullptr);
    ASSERT_NE(b->FindChild("c"), nullptr);
    EXPECT_EQ(b->FindChild("c")->GetParent(), b.Get());
}

// Nesting far beyond what a recursive build, lookup or destruction could
// take on the stack.
TEST(XMLLoader, DeepNestingNeedsNoRecursion)
{
    for (int depth : {10000, 200000}) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<a>";
        }
        text += "t";
        for (int i = 0; i < depth; ++i) {
            text += "</a>";
        }
        IntrusivePtr<XMLElement> root = Parse(text);
        ASSERT_NE(root, nullptr) << depth;
        // A raw pointer is enough for the walk, because root holds the whole chain.
        const XMLElement* deepest = root.Get();
        int levels = 0;
        while (!deepest->GetChildren().empty()) {
            deepest = deepest->GetChildren().front().second.Get();
            ++levels;
        }
        EXPECT_EQ(levels, depth);
        EXPECT_EQ(deepest->GetText(), "t");

        // One part for each level, so the lookup has to go through the full depth too.
        std::string path = "a";
        for (int i = 1; i < depth; ++i) {
            path += ".a";
        }
        EXPECT_EQ(root->GetByPath(path).Get(), deepest);
        // Frees the chain from the top, where a recursive destructor would need a stack frame for
        // each level.
        root.Reset();

        // Unclosed: the partial tree is freed with the failed parse.
        LogCapture log;
        // An opening tag takes three bytes, so depth * 3 + 1 cuts right behind the t and leaves no
        // end tag.
        EXPECT_EQ(Parse(text.substr(0, size_t(depth) * 3 + 1)), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, "Failed parsing \"\": no element found at line 1"));
    }
}

TEST(XMLLoader, MalformedInputGivesTheErrorLineAndNull)
{
    // Each line number is where the parser met the error, not where the element began. The last
    // document is longer than one chunk of 32767 bytes, so the line count has to carry on from
    // chunk to chunk.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "no element found at line 1"},
        {"<a>\n<b>\n</a>", "mismatched tag at line 3"},
        {"<a>\n\n&nope;</a>", "undefined entity at line 3"},
        {"<a/>\n<b/>", "junk after document element at line 2"},
        {"<a x='1' x='2'/>", "duplicate attribute at line 1"},
        {"<a>\xFF</a>", "not well-formed (invalid token) at line 1"},
        {"<a>" + std::string(40000, '\n') + "</b>", "mismatched tag at line 40001"},
    };
    for (const auto& c : cases) {
        // The flags ask for the root to be emptied, yet after a failed parse its earlier child
        // must still be there: the old content may go only once the new document is known to be
        // good.
        IntrusivePtr<XMLElement> root(new XMLElement());
        root->AddChild("kept", new XMLElement());
        LogCapture log;
        XMLLoader loader(FileOf(c.text), root);
        EXPECT_EQ(loader.Execute(true, false, 0), nullptr) << c.error;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed parsing \"\": " + c.error});
        EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"kept"}) << c.error;
    }
}

TEST(XMLLoader, ErrorLinesStandInTheLoadersSection)
{
    LogCapture log;
    EXPECT_EQ(Parse("<a>"), nullptr);
    // One error makes two lines, the section's banner and the error itself. Messages() leaves the
    // banner out, which is why other tests expect a single entry for the same kind of failure.
    ASSERT_EQ(log.Lines().size(), 2u);
    const LogCapture::Line& banner = log.Lines()[0];
    const LogCapture::Line& error = log.Lines()[1];
    EXPECT_EQ(banner.level, kBannerLevel);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What stands between the brackets is left open.
    EXPECT_EQ(banner.name.rfind("core/util/xml/XMLLoader(", 0), 0u) << banner.name;
    EXPECT_NE(banner.name.find(") IntrusivePtr<XMLElement> XMLLoader::Execute(bool, bool, unsigned int): "),
              std::string::npos)
        << banner.name;
    EXPECT_EQ(error.name, banner.name);
    EXPECT_EQ(error.level, LogLevel::Error.GetValue());
    EXPECT_EQ(error.indent, 1);
}

TEST(XMLLoader, MissingFileFailsLikeAnEmptyOne)
{
    LogCapture log;
    XMLLoader loader("/tests/no-such-file.xml");
    EXPECT_EQ(loader.Execute(true, false, 0), nullptr);
    // The failures follow one another: the file does not open, the read gives nothing, and the
    // parser ends as on an empty document. The first line shows the path as passed, the others
    // have the data folder in front.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Failed to open file \"/tests/no-such-file.xml\".",
                                  "Trying to read from file \"data/tests/no-such-file.xml\" that is not opened.",
                                  "Failed parsing \"data/tests/no-such-file.xml\": no element found at line 1",
                              }));
}

TEST(XMLLoader, ALoaderServesOneExecute)
{
    XMLLoader loader(FileOf("<a/>"));
    IntrusivePtr<XMLElement> root = loader.Execute(true, false, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"a"});
    LogCapture log;
    // The second run ends as on empty input, and although it is told to replace, the tree of the
    // first run stays whole.
    EXPECT_EQ(loader.Execute(true, false, 0), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed parsing \"\": no element found at line 1"));
    EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"a"});
}

TEST(XMLLoader, KeepOnErrorLeavesThePartialTreeInTheRoot)
{
    IntrusivePtr<XMLElement> root(new XMLElement());
    XMLLoader loader(FileOf("<a><b>text"), root);
    // The result is null even though the tree is kept, so the caller reaches it through the root
    // it passed in.
    EXPECT_EQ(loader.Execute(true, true, 0), nullptr);
    ASSERT_NE(root->GetByPath("a.b"), nullptr);
    EXPECT_EQ(root->GetByPath("a.b")->GetText(), "text");
}

TEST(XMLLoader, ReplaceEmptiesTheRootAndMergeReplacesTheLastOfEachName)
{
    IntrusivePtr<XMLElement> root(new XMLElement());
    IntrusivePtr<XMLElement> first(new XMLElement());
    IntrusivePtr<XMLElement> last(new XMLElement());
    // Two children share a name, with another between them, so the merge has to choose one and
    // keep the order.
    root->AddChild("hierarchy", first);
    root->AddChild("other", new XMLElement());
    root->AddChild("hierarchy", last);

    // Merging puts the new element in the place of the last hierarchy, at index 2. The first one
    // stays the same object.
    ASSERT_EQ(XMLLoader(FileOf("<hierarchy><new/></hierarchy>"), root).Execute(false, false, 0), root);
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"hierarchy", "other", "hierarchy"}));
    EXPECT_EQ(root->FindChild("hierarchy"), first);
    EXPECT_NE(root->GetChildren()[2].second->FindChild("new"), nullptr);
    EXPECT_EQ(root->GetChildren()[2].second->GetParent(), root.Get());
    // The replaced element lives on through this test's pointer, so it must no longer point to its
    // former parent.
    EXPECT_EQ(last->GetParent(), nullptr);

    ASSERT_EQ(XMLLoader(FileOf("<other/>"), root).Execute(true, false, 0), root);
    EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"other"});
    EXPECT_EQ(first->GetParent(), nullptr);
}

// Text after the end of "hierarchy" is ignored; chunks after the one where
// it ends are never read, so what lies there is not examined.
TEST(XMLLoader, NothingAfterTheEndOfHierarchyIsRead)
{
    // The body has 14 + 40000 + 16 = 40030 bytes and so ends in the second chunk of 32767. The
    // garbage starts at 70000, behind the 65534 bytes that two chunks cover.
    const std::string body = "<hierarchy><t>" + std::string(40000, 'x') + "</t></hierarchy>";
    const std::string documents[] = {body, "<root>" + body + "tail<late/>"};
    for (const std::string& document : documents) {
        std::string text = document + std::string(70000 - document.size(), ' ') + "<<&garbage";
        IntrusivePtr<MemoryFile> file = FileOf(text);
        LogCapture log;
        IntrusivePtr<XMLElement> root = XMLLoader(file).Execute(true, false, 0);
        ASSERT_NE(root, nullptr) << document.substr(0, 12);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(file->GetPosition(), 2 * 32767);
        IntrusivePtr<XMLElement> hierarchy = root->FindChild("hierarchy");
        if (hierarchy == nullptr) {
            IntrusivePtr<XMLElement> outer = root->FindChild("root");
            ASSERT_NE(outer, nullptr);
            // The tail and the late element lie in a chunk that is read, but after the end of
            // hierarchy, so they leave no trace. That root is never closed is no error either.
            EXPECT_EQ(outer->GetText(), "");
            EXPECT_EQ(ChildNames(*outer), std::vector<std::string>{"hierarchy"});
            hierarchy = outer->FindChild("hierarchy");
        }
        EXPECT_EQ(hierarchy->FindChild("t")->GetText(), std::string(40000, 'x'));
    }
}

// "При" and a character the code page lacks, in UTF-8.
const char kUtf8Text[] = "\xD0\x9F\xD1\x80\xD0\xB8\xE4\xB8\xAD";
// An element name outside ASCII, to show that names stay in UTF-8 while the text beside them is
// converted.
const char kUtf8Name[] = "\xD0\xA2";

TEST(XMLLoader, CodePageConvertsOnlyTheTextInsideHierarchy)
{
    const std::string text = std::string("<root>") + kUtf8Text + "<hierarchy a='" + kUtf8Text + "'><" + kUtf8Name +
                             ">" + kUtf8Text + "</" + kUtf8Name + "></hierarchy></root>";
    // In 1251 each of the three letters becomes one byte and the character it lacks a question
    // mark. With 0 the bytes pass unchanged.
    const struct {
        unsigned int codePage;
        std::string inside;
    } cases[] = {{1251, "\xCF\xF0\xE8?"}, {0, kUtf8Text}};
    for (const auto& c : cases) {
        IntrusivePtr<XMLElement> root = Parse(text, c.codePage);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetByPath(std::string("root.hierarchy.") + kUtf8Name)->GetText(), c.inside) << c.codePage;
        // Text outside hierarchy and attribute values, even those of hierarchy itself, are the
        // same for both code pages.
        EXPECT_EQ(root->FindChild("root")->GetText(), kUtf8Text) << c.codePage;
        EXPECT_EQ(root->GetByPath("root.hierarchy")->GetAttributes().at("a"), kUtf8Text) << c.codePage;
    }
}

TEST(XMLLoader, TextOfACodePageWithoutTablesIsDroppedWithAnError)
{
    LogCapture log;
    IntrusivePtr<XMLElement> root = Parse("<hierarchy><k>text</k></hierarchy>", 1252);
    ASSERT_NE(root, nullptr);
    // The parse succeeds and the element exists; just its text is lost, so the log is where the
    // failure shows.
    EXPECT_EQ(root->GetByPath("hierarchy.k")->GetText(), "");
    EXPECT_TRUE(log.Has(LogLevel::Error, "MultiByteToWideChar error: 22"));
}

TEST(XMLLoader, EmptyElementInAMemoryFile)
{
    IntrusivePtr<XMLElement> root = Parse("<a/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"a"});
    EXPECT_TRUE(root->FindChild("a")->GetChildren().empty());
    EXPECT_EQ(root->FindChild("a")->GetText(), "");
}

TEST(XMLText, EverySpecialCharacterIsEscapedAndReadsBack)
{
    // The sample ends in something that is already escaped. Its ampersand is escaped once more, so
    // reading back has to take off exactly one layer.
    const std::string plain = "a&b<c>d\"e'f&amp;";
    const std::string escaped = "a&amp;b&lt;c&gt;d&quot;e&apos;f&amp;amp;";
    EXPECT_EQ(EscapeXMLText(plain), escaped);
    // Both kinds of quotes are used, because a raw double quote would end the first attribute
    // early and a raw apostrophe the second.
    IntrusivePtr<XMLElement> root = Parse("<v a=\"" + escaped + "\" b='" + escaped + "'>" + escaped + "</v>");
    ASSERT_NE(root, nullptr);
    IntrusivePtr<XMLElement> v = root->FindChild("v");
    EXPECT_EQ(v->GetText(), plain);
    EXPECT_EQ(v->GetAttributes(), (XMLElement::Attributes{{"a", plain}, {"b", plain}}));
}

} // namespace
