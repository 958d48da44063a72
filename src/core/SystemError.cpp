/*
 * Reports a stored system error number as an error-level log text.
 */
#include "core/SystemError.h"

#include "platform/PlatformError.h"

LogLevel SystemError::GetLevel() const
{
    return LogLevel::Error;
}

std::string SystemError::ToString() const
{
    return "System reports: " + PlatformErrorText(m_code);
}
