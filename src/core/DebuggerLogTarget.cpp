/*
 * Sends each formatted log line to standard error, between an opening and a closing text.
 */
#include "core/DebuggerLogTarget.h"

#include "platform/PlatformConsole.h"

DebuggerLogTarget::DebuggerLogTarget()
{
    WriteOpening("Log target created (system debugger)");
}

DebuggerLogTarget::~DebuggerLogTarget()
{
    // Done in this destructor because calls from a base destructor no longer reach this class's
    // Write.
    WriteClosing();
}

void DebuggerLogTarget::Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
                              const std::string& message)
{
    PlatformWriteStderr(Format(level, indent, name, text, message));
}
