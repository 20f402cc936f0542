#pragma once
// A disk that refuses the last bytes, without mounting anything: while a limit is set, no file of
// the process may grow past it, and a write past it fails (SIGXFSZ ignored) as on a full disk or
// over a quota. The limit and the signal's handling are back as they were when this goes.

#include <csignal>
#include <sys/resource.h>

namespace testlib {

class FileSizeLimit {
public:
    FileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
    }
    // Set at once.
    explicit FileSizeLimit(rlim_t limit)
        : FileSizeLimit()
    {
        set(limit);
    }
    ~FileSizeLimit()
    {
        lift();
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // From now on no file grows past limit bytes; false when the system refused the limit.
    bool set(rlim_t limit)
    {
        rlimit limited = m_before;
        limited.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        return m_set;
    }
    // Files grow as they did before; the signal stays ignored until this goes.
    void lift() { setrlimit(RLIMIT_FSIZE, &m_before); }
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace testlib
