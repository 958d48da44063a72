/*
 * Follows log text from the stream to its targets: what is streamed into a LogStream collects
 * until EndLine sends it off with the current level, and LogSection objects give the lines written
 * during their lifetime a banner, a prefix and an indent. A ManualClock fixes the time stamps, so
 * whole lines can be compared. The fixture tests use a stream of their own, while LogLine and
 * LogFromSource write to the log of the process. The last tests cover the text file and standard
 * error targets, which add opening and closing lines themselves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/LogSection.h"
#include "core/SystemError.h"
#include "core/TextFileLogTarget.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

// A stream of its own with a capturing target, at a fixed local time:
// 5 March 2008, 14:07:09.
class LogFixture : public ::testing::Test {
protected:
    // Returns the complete lines with stamp, tag and indent, banners included, where Messages()
    // gives the bare texts without banners.
    std::vector<std::string> Formatted() const
    {
        std::vector<std::string> lines;
        for (const LogCapture::Line& line : capture.Lines()) {
            lines.push_back(line.formatted);
        }
        return lines;
    }

    // The order of these members matters: the capture is built on the stream, and as members are
    // destroyed in reverse, the capture goes first and the clock outlives both.
    ManualClock clock;
    IntrusivePtr<LogStream> stream{new LogStream()};
    LogCapture capture{stream};
};

const char kStamp[] = "03/05/08 14:07:09: ";

std::string Stamped(const std::string& rest)
{
    return kStamp + rest + "\n";
}

TEST_F(LogFixture, FirstLineIsPrecededByTheMainBannerOnly)
{
    stream->SetLevel(LogLevel::Hint) << "Core shutdown" << EndLine;
    // The last number does not fit into 32 bits, so an operator that narrows it would be noticed
    // here.
    stream->SetLevel(LogLevel::Warning) << "count " << 42 << ", id " << int64_t(-9000000000) << EndLine;
    EXPECT_EQ(Formatted(), (std::vector<std::string>{Stamped("[ Main ]"), Stamped("Hint: Core shutdown"),
                                                      Stamped("Warning: count 42, id -9000000000")}));
}

TEST_F(LogFixture, LevelTagsAndLinesWithoutTag)
{
    // Only levels 1 to 4 have a tag. A line with a level outside that range is still written, with
    // its text alone.
    const struct {
        int32_t level;
        const char* line;
    } cases[] = {{1, "Hint: m"}, {2, "Warning: m"}, {3, "Error: m"}, {4, "Fatal: m"}, {0, "m"}, {5, "m"}, {-2, "m"}};
    for (const auto& c : cases) {
        capture.Clear();
        stream->SetLevel(LogLevel(c.level)) << "m" << EndLine;
        EXPECT_EQ(capture.Lines().back().formatted, Stamped(c.line)) << c.level;
    }
}

TEST_F(LogFixture, LevelStaysForLaterLines)
{
    // The level is kept by the stream and not by the line, so the next line is an error too
    // without being told.
    stream->SetLevel(LogLevel::Error) << "one" << EndLine;
    *stream << "two" << EndLine;
    EXPECT_EQ(capture.Lines().back().formatted, Stamped("Error: two"));
}

TEST_F(LogFixture, IndentedSectionAnnouncesItselfOnceAtItsIndent)
{
    stream->SetLevel(LogLevel::Hint) << "before" << EndLine;
    {
        // Nothing is written at this point: the banner waits for the first line inside the
        // section. "first" brings out "[ Loader ]", "deep" brings out "[ Inner ]" two blanks
        // further in, and "second" returns to the outer indent without a new banner.
        LogSection outer(stream, "Loader", "load", true);
        *stream << "first" << EndLine;
        {
            LogSection inner(stream, "Inner", "", true);
            stream->SetLevel(LogLevel::Error) << "deep" << EndLine;
        }
        stream->SetLevel(LogLevel::Hint) << "second" << EndLine;
    }
    *stream << "after" << EndLine;
    EXPECT_EQ(Formatted(), (std::vector<std::string>{
                               Stamped("[ Main ]"),
                               Stamped("Hint: before"),
                               Stamped("  [ Loader ]"),
                               Stamped("  load: Hint: first"),
                               Stamped("    [ Inner ]"),
                               Stamped("    Error: deep"),
                               Stamped("  load: Hint: second"),
                               Stamped("Hint: after"),
                           }));
}

TEST_F(LogFixture, SectionWithoutIndentKeepsTheIndent)
{
    // The very first line of the stream falls into this section, so its banner opens the log and
    // no Main banner is written.
    LogSection section(stream, "Flat", "flat", false);
    stream->SetLevel(LogLevel::Hint) << "x" << EndLine;
    EXPECT_EQ(Formatted(), (std::vector<std::string>{Stamped("[ Flat ]"), Stamped("flat: Hint: x")}));
}

TEST_F(LogFixture, SilentSectionLeavesNoTrace)
{
    stream->SetLevel(LogLevel::Hint) << "a" << EndLine;
    {
        LogSection section(stream, "Silent", "quiet", true);
    }
    *stream << "b" << EndLine;
    // No second Main banner stands before "b": a section that wrote nothing does not count as a
    // change of section.
    EXPECT_EQ(Formatted(), (std::vector<std::string>{Stamped("[ Main ]"), Stamped("Hint: a"), Stamped("Hint: b")}));
}

class Sample : public Printable {
public:
    LogLevel GetLevel() const override { return LogLevel::Error; }
    std::string ToString() const override { return "sample text"; }
};

TEST_F(LogFixture, PrintableEndsThePendingLineAndStandsAlone)
{
    // The printable splits the line. "pending " goes out as a warning, the sample follows in
    // braces with its own level Error, and EndLine then ends an empty line, which is a warning
    // again because the sample's level applies to itself only.
    stream->SetLevel(LogLevel::Warning) << "pending " << Sample() << EndLine;
    EXPECT_EQ(Formatted(), (std::vector<std::string>{Stamped("[ Main ]"), Stamped("Warning: pending "),
                                                      Stamped("Error: {sample text}"), Stamped("Warning: ")}));
}

TEST_F(LogFixture, PrintableOnAnEmptyLineWritesOnlyItself)
{
    // No EndLine is needed, as a printable finishes its own line.
    stream->SetLevel(LogLevel::Hint) << Sample();
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"{sample text}"}));
}

TEST_F(LogFixture, SystemErrorCarriesTheSystemText)
{
    *stream << SystemError(2);
    const LogCapture::Line& line = capture.Lines().back();
    EXPECT_EQ(line.level, 3);
    // The text belongs to system error 2, ENOENT, and is expected in English.
    EXPECT_EQ(line.message, "{System reports: No such file or directory}");
}

TEST_F(LogFixture, LateTargetGetsOnlyLaterLinesAndNoRepeatedBanner)
{
    stream->SetLevel(LogLevel::Hint) << "early" << EndLine;
    LogCapture late(stream);
    *stream << "late" << EndLine;
    // The Main banner went out before this target was added and is not repeated for it, so the one
    // line is "late".
    ASSERT_EQ(late.Lines().size(), 1u);
    EXPECT_EQ(late.Lines()[0].formatted, Stamped("Hint: late"));
}

TEST(LogLine, WritesOneLineToTheProcessLog)
{
    LogCapture capture;
    // The temporary LogLine ends the line when the statement is over, so there is no EndLine.
    LogLine(LogLevel::Warning) << "value " << 7u << " of " << size_t(9);
    // The text before the system error becomes a line of its own, but unlike with EndLine above no
    // empty line follows.
    LogLine(LogLevel::Error) << "GetFileSize failed. " << SystemError(2);
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"value 7 of 9", "GetFileSize failed. ",
                                                             "{System reports: No such file or directory}"}));
}

TEST(LogFromSource, NamesTheSectionBySourcePathLineAndSignature)
{
    // The path contains "src/" twice and is cut after the last one; the extension goes too, and
    // the line number takes its place in parentheses.
    EXPECT_EQ(LogSection::SourceName("/home/dev/src/talvik/src/core/util/file/MemoryFile.cpp", 57,
                                     "bool MemoryFile::Close()"),
              "core/util/file/MemoryFile(57) bool MemoryFile::Close(): ");

    LogCapture capture;
    LogFromSource("src/core/util/xml/XMLLoader.cpp", 12, "bool XMLLoader::Load()", LogLevel::Error, "bad");
    ASSERT_GE(capture.Lines().size(), 2u);
    // Counting from the end finds the banner and its message whatever was captured before them.
    const LogCapture::Line& banner = capture.Lines()[capture.Lines().size() - 2];
    EXPECT_EQ(banner.level, kBannerLevel);
    EXPECT_EQ(banner.name, "core/util/xml/XMLLoader(12) bool XMLLoader::Load(): ");
    EXPECT_EQ(banner.indent, capture.Lines().back().indent);
    EXPECT_EQ(capture.Lines().back().message, "bad");
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TextFileTarget : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path.c_str()); }

    ManualClock clock;
    std::string path = ::testing::TempDir() + "talvik_log_test.txt";
};

TEST_F(TextFileTarget, WritesBannerLinesAndClosingLines)
{
    {
        // The temporary stream closes the file at the end of this statement, before the log target
        // opens it. The old text has to be gone afterwards.
        std::ofstream(path) << "old content\n";
        IntrusivePtr<LogStream> stream(new LogStream());
        // No reference to the target is kept here, so the end of the block lets go of the stream
        // and the target, and the closing lines are in the file before it is read.
        stream->AddTarget(new TextFileLogTarget(path));
        stream->SetLevel(LogLevel::Hint) << "Core shutdown" << EndLine;
    }
    std::string rule(68, '-');
    std::string text = ReadAll(path);
    EXPECT_EQ(text.find("old content"), std::string::npos);
    EXPECT_EQ(text.rfind(Stamped("[ " + rule + " ]"), 0), 0u) << text;
    const std::string ordered[] = {
        "[ OS: ",
        "[ Computer: ",
        "[ Language: ",
        "[ Processor: ",
        "[ Memory status: ",
        Stamped("[ Log target created (Plain text file). Filename: " + path + " ]"),
        Stamped("[ Framework version: 2.0.0-lindar compiled at Oct 24 2008 ]"),
        Stamped("[ " + rule + " ]"),
        Stamped("[ Main ]"),
        Stamped("Hint: Core shutdown"),
        Stamped("[ " + rule + " ]") + Stamped("[ Log target closed ]") + Stamped("[ " + rule + " ]"),
    };
    // Each search starts where the previous piece ended, which enforces the order while allowing
    // text in between that depends on the machine, such as the processor.
    size_t at = 0;
    for (const std::string& piece : ordered) {
        size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\nin\n" << text;
        at = found + piece.size();
    }
    // The last piece has to end the file, so nothing may follow the closing lines.
    EXPECT_EQ(at, text.size());
}

TEST(TextFileTargetFailure, UnwritableFileDropsItsLinesWithoutRecursion)
{
    IntrusivePtr<LogStream> stream = Log::Instance()->GetStream();
    IntrusivePtr<LogTarget> target(new TextFileLogTarget("/nonexistent-folder/log.txt"));
    LogCapture capture;
    stream->AddTarget(target);
    LogLine(LogLevel::Hint) << "still logged elsewhere";
    // The stream belongs to the process and outlives this test, so the target has to be taken out
    // again.
    stream->RemoveTarget(target);
    // A target that reported its failure to the stream it is attached to would be handed its own
    // message. The capture shows that nothing but the one line was logged.
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"still logged elsewhere"}));
}

TEST(DebuggerTarget, WritesToStandardError)
{
    ManualClock clock;
    ::testing::internal::CaptureStderr();
    {
        IntrusivePtr<LogStream> stream(new LogStream());
        stream->AddTarget(new DebuggerLogTarget());
        stream->SetLevel(LogLevel::Fatal) << "boom" << EndLine;
    }
    // Read after the block, once the stream and its target are gone, so that the closing line is
    // included.
    std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find(Stamped("[ Log target created (system debugger) ]")), std::string::npos);
    EXPECT_NE(text.find(Stamped("Fatal: boom")), std::string::npos);
    EXPECT_NE(text.find(Stamped("[ Log target closed ]")), std::string::npos);
}

} // namespace
