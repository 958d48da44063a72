#include "client/protocol/ChatLog.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

TEST(ChatLog, LinesComeOutOldestFirstAndEmptyTextsAreDropped)
{
    ChatLog log;
    log.Add(ChatMessage("", "", "$msg.antiflood"));
    log.Add(ChatMessage("ann", "", ""));
    log.Add(ChatMessage("bob", "$", "hi team"));
    ChatMessage message("", "", "");
    ASSERT_TRUE(log.PopMessage(message));
    EXPECT_TRUE(message.IsSystem());
    EXPECT_EQ(message.text, "$msg.antiflood");
    ASSERT_TRUE(log.PopMessage(message));
    EXPECT_EQ(message.sender, "bob");
    EXPECT_EQ(message.recipient, "$");
    EXPECT_FALSE(log.PopMessage(message));
}

TEST(ChatLog, AFullLogDropsTheOldestLineAndSaysSoOncePerOverflow)
{
    ChatLog log;
    LogCapture capture;
    for (size_t i = 0; i < ChatLog::MaxMessages + 3; ++i)
        log.Add(ChatMessage("p", "", std::to_string(i)));
    EXPECT_EQ(log.GetCount(), ChatLog::MaxMessages);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Chat log full: the oldest lines are dropped"), 1u);
    ChatMessage message("", "", "");
    ASSERT_TRUE(log.PopMessage(message));
    EXPECT_EQ(message.text, "3");
}
