#pragma once
// The plain-text trace of start-up, device creation, loading and shutdown: one message per
// line, no prefixes, bytes written as given (the engine's texts are 8-bit).

#include <cstdio>
#include <string>

class CLog {
public:
    static constexpr int kBufferSize = 16384;
    static constexpr int kMaxMessage = 16380;

    CLog() = default;
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Creates or truncates the file and writes the header lines. A file that cannot be created
    // shows a warning box and leaves logging closed. Does nothing while disabled.
    void Open(const char* name);
    // printf-style; cut at kMaxMessage characters; dropped unless enabled and open.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the closing line and closes; a second call does nothing.
    void Close();

    bool IsOpen() const { return open_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Pushes buffered lines to the file (used before the process may be killed).
    void Flush();

private:
    FILE* stream_ = nullptr;
    char message_[kBufferSize] = {};
    bool open_ = false;
    bool enabled_ = true;
};

extern CLog g_Log;
