#pragma once

#include <csignal>
#include <sys/resource.h>

// A disk that fills up, for this process only: while one lives, no file the process writes can
// grow past `bytes` (0: not one byte gets written). A write beyond it fails as a write to a full
// disk does ("File too large" in place of "No space left on device"); the signal the system
// sends for it is ignored meanwhile, so the write just fails. Pipes and terminals are not
// limited; test output that goes to a file may be lost while one lives, so keep it short-lived.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
