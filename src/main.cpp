#include "core/DebuggerLogTarget.h"
#include "core/Log.h"
#include "core/TextFileLogTarget.h"
#include "core/util/file/BaseFile.h"

int main()
{
    ShortStringLengths = true;
    IntrusivePtr<LogStream> stream = Log::Instance()->GetStream();
    stream->AddTarget(new TextFileLogTarget("log.txt"));
    stream->AddTarget(new DebuggerLogTarget());
    LogLine(LogLevel::Hint) << "Talvik core started";
    return 0;
}
