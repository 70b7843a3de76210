#include "app/CLog.h"

#include <cstdarg>

#include "platform/Paths.h"
#include "platform/UiServices.h"

CLog g_Log;

CLog::~CLog() { Close(); }

void CLog::Open(const char* name)
{
    if (!enabled_) {
        return;
    }
    open_ = false;
    if (stream_) {
        std::fclose(stream_);
    }
    stream_ = platform::OpenFile(name, "w");
    if (!stream_) {
        // The box's text and title are the other way round from what one would expect; users
        // have always seen it this way.
        platform::UiServices().MessageBox("Warning", "Cant create log  file", platform::MessageBoxIcon::None);
        return;
    }
    open_ = true;
    Write("Log started");
    Write("");
}

void CLog::Write(const char* format, ...)
{
    if (!enabled_ || !open_ || !stream_) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_, kMaxMessage + 1, format, args);
    va_end(args);
    std::fputs(message_, stream_);
    std::fputc('\n', stream_);
}

void CLog::Close()
{
    if (!enabled_ || !open_) {
        return;
    }
    Write("Log finished");
    std::fclose(stream_);
    stream_ = nullptr;
    open_ = false;
}

void CLog::Flush()
{
    if (stream_) {
        std::fflush(stream_);
    }
}
