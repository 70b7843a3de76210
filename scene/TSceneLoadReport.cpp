/*
 * Builds a load problem's text by putting "line N: " (only when N is positive) and the current
 * context before the message, which vsnprintf cuts to 1023 bytes. The text is then logged and kept
 * in problems.
 */
#include "scene/TSceneLoadReport.h"

#include <cstdarg>
#include <cstdio>

#include "app/CLog.h"

void TSceneLoadReport::AddProblem(int line, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    std::string text;
    if (line > 0) {
        text += "line " + std::to_string(line) + ": ";
    }
    if (!context_.empty()) {
        text += context_ + ": ";
    }
    text += message;
    g_Log.Write("Scene: %s", text.c_str());
    problems.push_back(std::move(text));
}
